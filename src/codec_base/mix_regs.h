// The mix and wipe stage of a codec module's input channel: each channel c (0 to 3) has
// a register block at gTq27nRegC0 + c × 0x800 that blends the channel's main picture with
// its sister channel's or with a flat colour. Each routine writes 32-bit registers of the
// module(s) VSelMod selected.
#pragma once

// The 64-entry mix table: 0 for entry 0, 0x200 for entry 63, 0x100 for the others.
void Tq27n_SetMixLut(int& channel);
// The mix level K (0 to 0x100).
void Tq27n_SetMixLevel(int& channel, int& k);
// The colour reference (Y << 20 OR U << 10 OR V, 10 bits each, written as given), then
// the effect control: wipe (EnW), vertical wipe (EnVW), colour reference in place of the
// sister channel (EnRef).
void Tq27n_SetMixCtrl(int& channel, int& enW, int& enVW, int& enRef, int& y, int& u, int& v);
// The wipe position P (0 to 0x7FF).
void Tq27n_SetWipePos(int& channel, int& p);
