// Playback and recording starts on the codec channels, and the codec transfer table,
// carried by the host processor (codes 0xA1 play, 0xA0 record, 0x98 table).
//
// The forms with a mode byte (CodPlay, CodPlayEx, CodRec, CodRecEx) build it from the
// settings: bit 7 gSlowDecMode, bit 6 the operating-mode flag (1 for gNmmFwOpMode 1 or
// 3, 0 for 0, 4 or 8), bits 5-0 the loop mode. Any other operating mode is shown as
// "<routine> - Unknown gNmmFwOpMode" on row 24, a key is awaited, and the flag is 0.
//
// A wait field of 0 or 1 holds the doorbell until the genlock's vertical count passes 10
// in that field; a negative one rings at once. Each start is one command with the 100 ms
// wait and the status check. A field count travels as its low 16 bits; addresses and
// address steps as 32 bits.
#pragma once
#include <cstdint>

#include "base/barray.h"

void CodPlay(int source, int module, int fieldCount, uint32_t startAddress, int waitField, int loopMode);
// syncField: the codec sync field; 0 or more sends 0x80 OR (NOT field AND 1), negative 0.
void CodPlayEx(int source, int module, int fieldCount, uint32_t startAddress, int waitField, int loopMode,
               int playCount, int byte15, int byte16, int syncField);
void CodPlayEx2(int sourceModule, int sourceChannel, int sourceChannelStep, int module, int fieldCount,
                int opMode1, int opMode2, uint32_t startAddress, uint32_t addressStep, int waitField,
                int playCount, int byte20, int byte21, int syncField);

void CodRec(int channel, int fieldCount, uint32_t startAddress, int waitField, int loopMode);
void CodRecEx(int channel, int fieldCount, uint32_t startAddress, int waitField, int loopMode, int byte13);
void CodRecEx2(int module, int fieldCount, int opMode1, int opMode2, uint32_t startAddress, uint32_t addressStep,
               int waitField, int byte20);

// Loads the transfer table: entries (i, j) for rows i = 0 to rows - 1 and columns j = 0
// to columns - 1, five bytes each from mailbox byte 4 (entries the table does not have
// go as 0). Rows and columns travel in one byte each; a table that does not fit them, or
// whose bytes would run into the host processor's reset byte, is refused with
// "SetCodDir - Count out of range: <rows> x <columns>" and nothing is sent.
void SetCodDir(int rows, int columns, const BArr2<int32_t>& table);
