// The storage board's link and small devices, over its module's I2C bus 0 and its DDR
// over UDP; every routine takes the storage selector (the UDP target must already be the
// storage board for the DDR test).
#pragma once
#include <string>

// Disk support codes of IniVE410.
inline constexpr int kL4mDiskPack = 0, kL4mDiskHdd = 1, kL4mDiskNone = 2;

// Tunes the host-storage link (PMA presets of lanes 1 and 2, the retimer at 0x32) and
// finds the disk hardware: code 0 the 12-disk pack ("Pack Disk Detected"), 1 the
// single-disk support board ("HDD support Detected"), 2 neither, or a prototype control
// board ("Prototype L4M_Ctl board"; text left as it was otherwise).
void IniVE410(int Sx, std::string& text, int& code);
// The pack's fan controller at 0x90: (0x00, value), then (0x02, 0x2B).
void L4m_SetPk12Fan(int Sx, int value);
// The support board's I/O expander at 0x4E: registers 4, 6 and 2.
void L4m_IniHddSupport(int Sx);

// Scans both buses against the storage board's table (its disk devices by the disk
// support code); fail 1 when anything was missing or unknown ("I2C scan not ok!").
void L4m_ScanI2C(int Sx, int code, int& fail);

// Writes seeded words to the first 128 KB and the last 512 bytes below every power of
// two up to 4 GB, then reads and compares them; "All Ok" or "Fail - Nbr Error: ".
void L4m_DdrTest();

// The SAS controller's boot flash behind the storage module's SPI port: checks its
// identification and status and that it holds "MV1495SPI.BIN" of the program folder;
// programs it and reboots the storage board's Linux when it does not (rebooted 1).
void TQ27L_IniSPI(int Sx, int& ok, int& rebooted);
// The PCIe configuration of the storage FPGA's root port and the SAS controller against
// their expected values: mode 0 only checks, 1 shows and waits for a key on a fault, 2
// shows and always waits.
void L4m_ChkPcieStatus(int mode, int& ok);
// Makes sure the storage board runs the disk-test microcode, downloading
// "RSas2Microcode" from the program folder when its version says so (ok 1 when it runs).
// A version it cannot use, before or after the download, is shown in words.
void L4M_DwlCode(int Sx, int& ok);

// What a storage board's version text says about the disk-test microcode. The old format
// begins "L4M -" and holds a hexadecimal code at positions 7 and 8 (below 0x80: the test
// code runs); the new one names "TQ27L" and may hold "Flags : " and eight hexadecimal
// digits (bit 0: the test code may be downloaded). A text too short for its format's
// fields, or with blanks where they belong, is no version of that format.
enum class L4mUcodeVersion {
  kTestCodeRuns,   // old format, code below 0x80
  kOldNoTestCode,  // old format, code 0x80 or more
  kNewLoadable,    // new format, flags bit 0 set
  kNewLoaded,      // new format, flags bit 0 clear
  kNewNoFlags,     // new format without a whole flags field
  kInvalid,        // neither format
};
L4mUcodeVersion L4mReadUcodeVersion(const std::string& version);
