// Finding an SDI I/O board on a link whatever state its PIC is in (its application at
// 115200 baud, the debug mode at 115200 or 320000 baud, its bootloader), and bringing it
// into its bootloader for flashing.
//
// Presence: G.gTulpPresence has bit i set where a board is expected at presence index i
// (PresenceIndex); with G.gTulpRescan 1 detection tries every link and keeps the bits up
// to date, with 0 it skips links whose bit is clear.
#pragma once
#include <string>

// The result texts.
inline constexpr const char* kDetRCmd = "Board detected RCmd";
inline constexpr const char* kDetDebug115 = "Exit debug 115K2 + Board detected";
inline constexpr const char* kDetDebug320 = "Exit debug 320K + Board detected";
inline constexpr const char* kDetBoot = "Board detected BootLoader";
inline constexpr const char* kDetNone = "No Board Detected";
// The descriptions without a board, 41 characters each.
inline constexpr const char* kDetSkippedDesc = "Skipped / No Tulp Board Detected         ";
inline constexpr const char* kDetNoneDesc = "No Tulp Board Detected                   ";

// The presence index of a selector: paths 0 and 2 (bits 0, 2 and 3 clear) the module of
// bits 10-8; low four bits 4: 11; Sx AND 0xF00F = 0x0001: 8 (SDTI), 0x1001: 9 (PCIE);
// else 0.
int PresenceIndex(int Sx);

// Tries, once each: the board information at 115200 baud ("Board detected RCmd"); ESC CR
// and again after 50 ms ("Exit debug 115K2 + ..."); ESC CR at 320000 baud and again at
// 115200 after 100 ms ("Exit debug 320K + ..."); the bootloader's information ("Board
// detected BootLoader": the PIC stays there). Every request is quiet. Without an answer
// type, revision and component are 255, the key "T**R**C**L**_****", the result "No Board
// Detected" and the description kDetNoneDesc (kDetSkippedDesc for a link skipped).
void Zulp_DetectBrd(int Sx, std::string& result, std::string& desc, std::string& key, int& type, int& revision,
                    int& comp);
// The same on G.gTulpCh without presence bits; G.gSerTimeout is 225 from the start on.
void Tulp_DetectBrd(std::string& result, std::string& desc, std::string& key, int& type, int& revision, int& comp);

// Brings the PIC into its bootloader and locks it there: found there already, it is only
// locked; else detection, command 0, 100 ms, the lock. The result and board information
// are those of the bootloader's answer or of detection.
void Zulp_EnterBoot(int Sx, std::string& result, std::string& desc, std::string& key, int& type, int& revision,
                    int& comp);
