// The buffer, DMA and picture tests opened from the main menu. Each returns when it is
// done or the operator leaves it.
#pragma once

void TestDma();
// "Check Codec DPRAM".
void TestCodecDpram();
// The PC DPRAM tests, with the host processor running or stopped; the caller detects and
// boots the unit again afterwards.
void TestPcDpram();
void TestMoveBlock();
void TestPatGen();
// The SDTI network tests.
void TestSdti();
