// Detection of the N4M codec base boards and their codec modules from the PC.
#pragma once

// Reads the identification registers of both base boards (gBaseId, gBaseIde, gBaseRbf,
// gBasePcb; gRevV the lower ID, gRevV text "IDIDERBF.IDIDERBF"), releases the module
// microcontrollers of each fitted board and asks each for its status. A module counts
// as present (gModAct, gModValidMask) when its board reports it fitted and its
// microcontroller answered (gModPicOkMask, gModPicVer, gModPsuVer). The active range
// gMod0 to gMod1 is the first unbroken run of present modules, gNCodV its length (1, 0
// and 0 without modules). Selects the codec boards and, when a module is present,
// module 0 and gPath0Avail = 1; without modules gPath0Avail keeps its value.
//
// Board 1 alone with an RBF version below 11 moves the mailbox's common port
// (gNmmDefPort) to 0x310. With both boards fitted, an RBF version below 12 on either is
// not supported: "N4M Base #<b>  RBF version not supported: <rbf>" and the program ends.
void N4m_Detect();
