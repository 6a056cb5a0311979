/*
 * Runs the window access calls against three kinds of backend and checks what arrives. A recording
 * backend logs every access in order with its width, offset and value, and answers reads with
 * fixed values. With no backend mapped, reads give all ones and writes are dropped. A
 * mapped-memory backend over a 64-byte vector shows byte order and how accesses past the end are
 * refused. plat::SetWindow installs the backend that the Win* and Port* calls reach, and the port
 * calls place port P at 0x1B000 + P in the window.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "access/window.h"
#include "fixture.h"
#include "platform/pcie_window.h"

namespace {

// Notes each access as "<R|W><bits> <offset> <value>", so order, width and offset show.
class RecordingWindow final : public plat::WindowBackend {
 public:
  explicit RecordingWindow(std::vector<std::string>& log) : log_(log) {}
  uint8_t Rd8(uint32_t off) override { return uint8_t(Note("R8", off, 0xA5)); }
  void Wr8(uint32_t off, uint8_t v) override { Note("W8", off, v); }
  uint16_t Rd16(uint32_t off) override { return uint16_t(Note("R16", off, 0xBEEF)); }
  void Wr16(uint32_t off, uint16_t v) override { Note("W16", off, v); }
  uint32_t Rd32(uint32_t off) override { return Note("R32", off, 0x12345678); }
  void Wr32(uint32_t off, uint32_t v) override { Note("W32", off, v); }

 private:
  // Formats offsets and values in hex without padding, so 0x0D logs as "D". It returns the value
  // unchanged, which lets the read overrides hand back their fixed values.
  uint32_t Note(const char* what, uint32_t off, uint32_t v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s %X %X", what, off, v);
    log_.push_back(buf);
    return v;
  }
  // Held by reference: the vector belongs to the test and must outlive the backend given to
  // SetWindow.
  std::vector<std::string>& log_;
};

class WindowTest : public Q3mTest {};

TEST_F(WindowTest, EveryAccessReachesTheBackendOnceInProgramOrder) {
  std::vector<std::string> log;
  plat::SetWindow(std::make_unique<RecordingWindow>(log));
  EXPECT_EQ(WinRd8(0x10), 0xA5);
  WinWr8(0x7FFF, 0);
  EXPECT_EQ(WinRd16(0x20), 0xBEEF);
  WinWr16(0x22, 0x1234);
  EXPECT_EQ(WinRd32(0x7F00), 0x12345678u);
  WinWr32(0x7F00, 0x12345678);
  // Port P: data byte at 0x1B000 + P, index byte at 0x1B001 + P.
  EXPECT_EQ(PortRd8(0x303), 0xA5);
  PortWr8(0x350, 0x3F);
  // An index write goes one byte above the data byte, 0x1B000 + 0x350 + 1 = 0x1B351; likewise
  // PortIdxRd8(0x31E) reads 0x1B31F.
  PortIdxWr8(0x350, 0x0D);
  EXPECT_EQ(PortIdxRd8(0x31E), 0xA5);
  EXPECT_EQ(log, (std::vector<std::string>{"R8 10 A5", "W8 7FFF 0", "R16 20 BEEF", "W16 22 1234",
                                           "R32 7F00 12345678", "W32 7F00 12345678", "R8 1B303 A5",
                                           "W8 1B350 3F", "W8 1B351 D", "R8 1B31F A5"}));
}

TEST_F(WindowTest, AnUnmappedWindowReadsAllOnesAndTakesNoWrites) {
  // The fixture starts with no window mapped, so the writes below must have no effect and every
  // read gives all ones of its width.
  ASSERT_FALSE(plat::WindowMapped());
  WinWr8(0, 0x12);
  WinWr32(4, 0);
  EXPECT_EQ(WinRd8(0), 0xFF);
  EXPECT_EQ(WinRd16(0x1B000), 0xFFFF);
  EXPECT_EQ(WinRd32(4), 0xFFFFFFFFu);
}

TEST_F(WindowTest, MappedMemoryIsReadLittleEndianAndGuardedAtItsEnd) {
  std::vector<uint8_t> mem(64, 0);
  plat::SetWindow(std::make_unique<plat::MappedWindow>(mem.data(), mem.size()));
  // Stored little-endian: 0x11 at byte 0 up to 0x44 at byte 3.
  WinWr32(0, 0x44332211);
  WinWr16(5, 0xBBAA);  // misaligned: still one store
  EXPECT_EQ(mem[0], 0x11);
  EXPECT_EQ(mem[3], 0x44);
  EXPECT_EQ(mem[5], 0xAA);
  EXPECT_EQ(mem[6], 0xBB);
  // Bytes 1 and 2 hold 0x22 and 0x33, so a 16-bit read at 1 gives 0x3322.
  EXPECT_EQ(WinRd16(1), 0x3322);
  // The last whole word is inside; one byte further is not, and nothing is touched.
  WinWr32(60, 0xCAFEF00D);
  EXPECT_EQ(WinRd32(60), 0xCAFEF00Du);
  // 61 + 4 = 65 exceeds the 64 bytes, so the write is refused and the read returns 0xFFFFFFFF.
  WinWr32(61, 0);
  EXPECT_EQ(WinRd32(61), 0xFFFFFFFFu);
  EXPECT_EQ(WinRd8(64), 0xFF);
  // The refused write at 61 left bytes 61 to 63 as the write at 60 set them.
  EXPECT_EQ(WinRd32(60), 0xCAFEF00Du);
}

}  // namespace
