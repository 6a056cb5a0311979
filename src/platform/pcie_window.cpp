#include "platform/pcie_window.h"

namespace plat {

namespace {

// Packed wrappers make each access one load or store of its width whatever the
// alignment of the offset, without the undefined behaviour of a misaligned pointer.
struct __attribute__((packed)) P16 { uint16_t v; };
struct __attribute__((packed)) P32 { uint32_t v; };

class EmptyWindow final : public WindowBackend {
 public:
  uint8_t Rd8(uint32_t) override { return 0xFF; }
  void Wr8(uint32_t, uint8_t) override {}
  uint16_t Rd16(uint32_t) override { return 0xFFFF; }
  void Wr16(uint32_t, uint16_t) override {}
  uint32_t Rd32(uint32_t) override { return 0xFFFFFFFFu; }
  void Wr32(uint32_t, uint32_t) override {}
};

std::unique_ptr<WindowBackend>& Active() {
  static std::unique_ptr<WindowBackend> active;
  return active;
}

// Constant-initialised, so that the window is empty before any other initialisation.
constinit EmptyWindow gEmptyWindow;

}  // namespace

uint8_t MappedWindow::Rd8(uint32_t off) {
  if (!Inside(off, 1)) return 0xFF;
  return *reinterpret_cast<volatile uint8_t*>(base_ + off);
}

void MappedWindow::Wr8(uint32_t off, uint8_t v) {
  if (Inside(off, 1)) *reinterpret_cast<volatile uint8_t*>(base_ + off) = v;
}

uint16_t MappedWindow::Rd16(uint32_t off) {
  if (!Inside(off, 2)) return 0xFFFF;
  return reinterpret_cast<volatile P16*>(base_ + off)->v;
}

void MappedWindow::Wr16(uint32_t off, uint16_t v) {
  if (Inside(off, 2)) reinterpret_cast<volatile P16*>(base_ + off)->v = v;
}

uint32_t MappedWindow::Rd32(uint32_t off) {
  if (!Inside(off, 4)) return 0xFFFFFFFFu;
  return reinterpret_cast<volatile P32*>(base_ + off)->v;
}

void MappedWindow::Wr32(uint32_t off, uint32_t v) {
  if (Inside(off, 4)) reinterpret_cast<volatile P32*>(base_ + off)->v = v;
}

namespace window_detail {
constinit WindowBackend* current = &gEmptyWindow;
}  // namespace window_detail

void SetWindow(std::unique_ptr<WindowBackend> backend) {
  Active() = std::move(backend);
  window_detail::current = Active() ? Active().get() : &gEmptyWindow;
}

void ClearWindow() {
  Active().reset();
  window_detail::current = &gEmptyWindow;
}

bool WindowMapped() { return Active() != nullptr; }

}  // namespace plat
