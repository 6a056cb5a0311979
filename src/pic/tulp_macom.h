// The four MACOM equaliser and cable-driver chips of the older layer's MACOM board
// (shown as EQ1, CD1, EQ2 and CD2), one SPI daisy chain behind the board's PIC in its
// debug mode (the caller opens it first), on G.gTulpCh. A chain frame is 8 bytes, one
// slot (address byte, data byte) per chip, chip 4's first and chip 1's last; address
// bit 7 = 1 reads register bits 6-0, 0 writes the data byte there; a chip left alone
// gets FF FF. Port A bit 5 of the PIC is the chip select: its latch is 0x00 during a
// frame and 0x20 between. A chip answers a read in its data position of the next
// frame's reply (byte 7 for chip 1, 5, 3, 1 for chip 4).
#pragma once

// One frame: port A 0x00, the 8 bytes through the raw SPI exchange, port A 0x20; the
// answers are reply bytes 7, 5, 3 and 1.
void Tulp_MAC_SPI_Frame(int address1, int address2, int address3, int address4, int data1, int data2, int data3,
                        int data4, int& answer1, int& answer2, int& answer3, int& answer4);
// Register reg of device 1 to 4: a frame with (reg OR 0x80, FF) in its slot, then one of
// FF only; the value is the device's answer in the second. Another device number sends
// nothing, shows "Tulp_MAC_SPI_Rd - Bad device number:" and the number, and leaves
// value alone.
void Tulp_MAC_SPI_Rd(int device, int reg, int& value);
// One frame with (reg, value) in the device's slot; "Tulp_MAC_SPI_Wr - Bad device
// number:" for another device number.
void Tulp_MAC_SPI_Wr(int device, int reg, int value);
