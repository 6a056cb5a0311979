// Routines of the buffer and picture tests that other parts of the program already call;
// each says so on the error line and returns as when the operator leaves at once.
#include "buffers/buffer_tests.h"
#include "console/msgline.h"

void TestDma() { ErrMsg("TestDma - not built yet"); }
void TestCodecDpram() { ErrMsg("TestCodecDpram - not built yet"); }
void TestPcDpram() { ErrMsg("TestPcDpram - not built yet"); }
void TestMoveBlock() { ErrMsg("TestMoveBlock - not built yet"); }
void TestPatGen() { ErrMsg("TestPatGen - not built yet"); }
void TestSdti() { ErrMsg("TestSdti - not built yet"); }
