// Channel configuration helpers of the SDI I/O boards (command 16 of sdi_app_cmds.h for
// masks of channels and for every codec module) and the channel status line.
#pragma once
#include <span>
#include <string>

// Channels 0 to 3: each gets the rate as receive and transmit rate, and the flags of
// channel i are bit i of the three masks; quiet.
void Zulp_ChConf4(int Sx, int force, int rate, int rxPatOffMask, int txPatOffMask, int playMask);
// The same for NbrCh channels from Ch0; flag bit i (0 to 31) belongs to channel Ch0 + i.
void Zulp_ChConfN(int Sx, int nbrCh, int ch0, int force, int rate, int rxPatOffMask, int txPatOffMask, int playMask);
void Zulp_ChConfN2(int Sx, int nbrCh, int ch0, int force, int rate, int rxPatOffMask, int txPatOffMask,
                   int playMask);
// One channel, force 0, quiet.
void Zulp_ChConf1(int Sx, int ch0, int rxRate, int txRate, int rxPatOff, int txPatOff, int playOut);
// Zulp_ChConfN on every codec module m (0 to gModMax) whose bit is set in gModAct,
// gTulpPresence and the enable mask, by the selector (Sx AND 0xF2) OR m << 8 (paths 0
// and 1 become 0, 2 and 3 become 2, the group cleared), pattern-off masks 0 and the
// play-out mask 0xF when bit m of the play mask is 0, else 0. Sx is given back unchanged.
void Zulp_ChConfAllMod(int& Sx, int nbrCh, int ch0, int force, int modEnMask, int rate, int modPlayMask);
// The same with two play masks: play-out 4 when bit m of the first is 0, plus 8 when
// bit m of the second is 0.
void Zulp_ChConfAllMod2(int& Sx, int nbrCh, int ch0, int force, int modEnMask, int rate, int modPlayMask1,
                        int modPlayMask2);

// The text of status code bits 0-5 of a status byte: 0 "--", 1 "3B", 2 "GU", 3 "TU",
// 0x20 "SF", 0x21 to 0x23 "21" to "23"; another code as 2 hexadecimal digits with
// notRecognised 1.
void ChStatusCode(int status, std::string& code, int& notRecognised);
// The status line of NbrCh channels from Ch0 as 5-character texts with console colours.
// Board types 5, 64 and 128 are asked (command 17): "R" (bit 7) or "-", "T." (bit 6) or
// "-.", then the code text; colour 10, 14 for a flag not set or the code "--", 12 for a
// code not recognised. Other types are not asked: "....." in colour 10.
void Zulp_ChStatusTxt(int Sx, int brdType, int nbrCh, int ch0, int unused, std::span<int> colours,
                      std::span<std::string> texts);
