// The storage board's disks: the HDD menu with its disk write and read tests over the
// SAS controller (UDP 0x8006), the live check of the 12-disk pack, a slot's link status
// (UDP 0x800A), and the pack's I/O helpers, LED menu and fan menu (its devices on bus 0
// of the storage module). Every routine takes the storage selector; the UDP target must
// already be the storage board.
#pragma once
#include <array>
#include <span>
#include <string>

// Sector settings of the disk commands: the count is n1KB x 8192 for 512-byte sectors,
// n1KB x 1024 for 4 KB sectors.
inline constexpr int kSector4KB = 0, kSector512B = 1;
// Modes of the disk tests: the disk access only, or with the fill and check of the DDR.
inline constexpr int kHddAccessOnly = 0, kHddFillCheck = 1;
inline constexpr int kPackDisks = 12, kDiskSlots = 16;

// The "L4M Test HDD" menu; diskCode is the disk-support code of IniVE410.
void L4m_HddMenu(int Sx, int diskCode);
// Fills blocks 0 to n1KB - 1 (mode 1) and writes them to the disk from DDR 0. error 0 or
// -1 (verbose: "UCmd_DbgSas1 WrDsk Error: " and the result).
void L4m_HddWrDsk(int Sx, int n1KB, int seed, int mode, int sector, int verbose, int& error);
// Clears blocks n1KB to 2 n1KB - 1 (mode 1), reads the disk into them and checks them
// against the pattern (mode 1). error -1 for a failed read, else the failing blocks.
void L4m_HddRdDsk(int Sx, int n1KB, int seed, int mode, int sector, int verbose, int& error);

// The live pack check: the microcode first (none ready: returns at once), then the
// passes until Q, Esc or a second waiting key; Tab ends the program.
void L4m_ChkPk12(int Sx, int sector);
// The passes of the check alone, once the microcode runs.
void L4m_ChkPk12Passes(int Sx, int sector);

// A slot's link: present 1 when its PHY answered, with the PHY ("<group>-<mask>"), rate
// and SAS address texts; blanks otherwise. Slots outside 0 to 15 ask group 0 PHY 0.
void L4m_DskLinkStatus(int slot, int& present, std::string& phy, std::string& rate, std::string& address);
// The PHY id of a slot (group in bits 24 and up).
int L4m_SlotPhyId(int slot);

// The pack's expanders: inputs inverted, presence pins as inputs, the rest outputs.
void L4m_Pk12IniIo(int Sx);
// presence[d] of disk d = 1 to 12 (element 0 unused).
void L4m_Pk12RdPres(int Sx, std::span<int, kPackDisks + 1> presence);
// activity[d], fault[d] of disks 1 to 12 (element 0 unused), and the extra pair.
void L4m_Pk12SetLed(int Sx, std::span<const int, kPackDisks + 1> activity, std::span<const int, kPackDisks + 1> fault,
                    int extraActivity, int extraFault);
void L4m_Pk12RdTemp(int Sx, float& degrees);

// "Debug Pac 12 Disk": presence and LEDs; returns on Esc.
void L4m_Pac12DiskMenu(int Sx);
// "Debug Pac 12 Disk - FAN Control"; returns on Esc.
void L4m_Pac12FanMenu(int Sx);
