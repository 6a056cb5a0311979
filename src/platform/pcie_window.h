// The host board's PCIe memory window as the program reaches it: every access is one
// 8-, 16- or 32-bit load or store at an offset, made in program order and never merged,
// repeated, cached or reordered. One backend is active at a time: the mapped device
// memory, the simulated unit, or, before anything is mapped, an empty window.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  virtual uint8_t Rd8(uint32_t off) = 0;
  virtual void Wr8(uint32_t off, uint8_t v) = 0;
  virtual uint16_t Rd16(uint32_t off) = 0;
  virtual void Wr16(uint32_t off, uint16_t v) = 0;
  virtual uint32_t Rd32(uint32_t off) = 0;
  virtual void Wr32(uint32_t off, uint32_t v) = 0;
  // A byte to a PC I/O port by the processor's own port output, not through the window
  // (OutPort8). By default the machine's own port (port_io.cpp); a simulated unit
  // answers it itself.
  virtual bool OutPort8(uint16_t port, uint8_t v, std::string& why);
};

// Device memory mapped into the program: volatile loads and stores. An access that
// would reach past the end of the mapping reads all ones and writes nothing, as a bus
// read of an absent register does.
class MappedWindow final : public WindowBackend {
 public:
  MappedWindow(uint8_t* base, size_t size) : base_(base), size_(size) {}
  uint8_t Rd8(uint32_t off) override;
  void Wr8(uint32_t off, uint8_t v) override;
  uint16_t Rd16(uint32_t off) override;
  void Wr16(uint32_t off, uint16_t v) override;
  uint32_t Rd32(uint32_t off) override;
  void Wr32(uint32_t off, uint32_t v) override;
  uint8_t* Base() const { return base_; }
  size_t Size() const { return size_; }

 private:
  bool Inside(uint32_t off, size_t width) const { return size_t(off) + width <= size_; }
  uint8_t* base_;
  size_t size_;
};

namespace window_detail {
// The backend every access goes to (inline: it is on the path of every access).
extern WindowBackend* current;
}  // namespace window_detail

// The active backend. Until one is set (and after ClearWindow) the window is empty:
// reads give all ones, writes go nowhere.
inline WindowBackend& Window() { return *window_detail::current; }
void SetWindow(std::unique_ptr<WindowBackend> backend);
void ClearWindow();
// Whether a backend other than the empty window is active.
bool WindowMapped();

}  // namespace plat
