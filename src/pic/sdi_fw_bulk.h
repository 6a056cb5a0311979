// Verifying and updating the firmware of every SDI I/O board PIC of the system against
// the firmware list (pic_fw_list.h). Targets by index, from first to last:
//   0-7  codec module i, when bit i of G.gModAct is set and G.gN4mModFound is 1: the
//        selector (Sx AND 0xF2) OR i << 8, label " N4M-" + board (i / 4 + 1) + " " +
//        module letter (A to D) + "...: "
//   8    the host board's SDTI link, when G.gPath1Avail is 1: (Sx AND 0xF0) OR 0x0001,
//        label " Q4m_Sdti..: "
//   9    its PCIE link, likewise: (Sx AND 0xF0) OR 0x1001, label " Q4m_4S....: "
// Other indices and targets whose condition fails are skipped silently. Each board is
// brought into its bootloader (Zulp_EnterBoot) and stays there; its line (only with
// verbose 1) is the label in colour 7 and, in colour 14, the description of a link
// without a board. Sx comes back as it was.
#pragma once

// Per board, from the decision in mode 0: " - Tulp Config Unknown!" / " - Tulp Firmware
// Unknown!" (colour 12) behind the description, or its listed build verified: " - Compare
// OK" in colour 10, or " - " and "Nbr of Error=" + the count in colour 12.
void Zulp_VerifyAllFw(int& Sx, int verbose, int first, int last);

// Per board, from the decision in UpdMode: the description and " - " (colour 10 for a
// listed build, else 12), then "Tulp Config Unknown!", "Unknown Newer FW!", or for a
// board on the chosen build its verification: "Update Not Needed" (colour 10) or, as for
// a board to be flashed, "Make ReFlash to " / "Make Upgrade to " / "Make Downgrade to " +
// the chosen version when update is 1 (and the chosen build is written, without a
// read-back), "Need Reflash to " / "Need upgrade to " / "Need Downgrade to " when not.
void Zulp_UpdAllFw(int& Sx, int verbose, int first, int last, int UpdMode, int update);
