// The test menus of the codec modules (TQ27N) that the codec base board menu opens. Each
// works on the module VSelMod selected and returns when the operator leaves it.
#pragma once

// "Test Menu Video": the video paths of the modules.
void Tq27n_VideoMenu();
// "Test Menu VidBuf": the video buffers.
void Tq27n_VidBufMenu();
// "Check DDR": the DDR interfaces of every module, their calibration and error counters.
void Tq27n_ChkDdr();
// "Audio Menu": the audio embedders and disembedders, record delay and phase.
void Tq27n_AudioMenu();
// "Effect": the mix and wipe stage of the input channels.
void Tq27n_EffectMenu();
// "Menu 2022".
void Tq27n_Menu2022();
// "Test memory access": module registers, legacy ports, I2C scan and fan.
void Tq27n_MemAccessMenu();
// "Test HPS lightweight access": block accesses on the module's processor bus.
void Tq27n_HpsLwMenu();
// The links between the base-board FPGA and the modules; side 1 also reads and drives
// the module side.
void Tq27n_C4LinkMenu(int& side);
// The codec buffer and host transfer menu.
void Tq27n_CodBufMenu();
// The module codec test menu.
void Tq27n_CodecMenu();
// The uncompressed picture menu.
void Tq27n_CodecUncMenu();
// The low-resolution picture menu.
void Tq27n_LowResMenu();
