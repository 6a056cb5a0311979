// What the codec-module PMA and DFE adjust screens share: the channel line, the channel
// stepping, the 10GbE receive statistics of both SFP ports and their reset.
#pragma once

// Row 1: "<C> GXB (0=SGMII,1=IO1,2=IO2,...): " and the channel in colour 12.
void XcvrAdjChannelLine(int channel);
// The channel after this one, the first after the last.
int XcvrAdjNextChannel(int channel, int first, int last);
// From row: the titles and the five counters of SFP1 and SFP2 in hexadecimal.
void XcvrAdjGbeStats(int row);
// Starts the statistics of both ports again.
void XcvrAdjResetGbeStats();
// Reads one field of a register of the channel byte, in its own bracket.
int XcvrAdjRead(int channelByte, int reg, unsigned mask, int shift);
// Writes one field, in its own bracket.
void XcvrAdjWrite(int channelByte, int reg, unsigned mask, unsigned value);
