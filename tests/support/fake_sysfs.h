// A fake sysfs PCI tree in a test folder: one sub-folder per device with the attribute
// files the PCI layer reads ("vendor", "device", "config", "resource<n>", optionally
// the "resource" table).
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct FakePciDevice {
  std::string dir;

  // The bytes of a file of the device.
  std::vector<uint8_t> Bytes(const std::string& file) const {
    std::ifstream in(dir + "/" + file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& file, const std::vector<uint8_t>& bytes) const {
    std::ofstream(dir + "/" + file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WriteText(const std::string& file, const std::string& text) const {
    std::ofstream(dir + "/" + file, std::ios::trunc) << text;
  }
};

// A device folder under root named like a bus address, with its ids, a 256-byte
// configuration space (byte i = i, ids in the first four bytes) and a BAR file of
// barSize zero bytes as resource0.
inline FakePciDevice AddFakePciDevice(const std::string& root, const std::string& address, int vendor, int device,
                                      size_t barSize = 0x20000) {
  FakePciDevice d{root + "/" + address};
  std::filesystem::create_directories(d.dir);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%04x\n", vendor);
  d.WriteText("vendor", hex);
  std::snprintf(hex, sizeof hex, "0x%04x\n", device);
  d.WriteText("device", hex);
  std::vector<uint8_t> cfg(256);
  for (size_t i = 0; i < cfg.size(); ++i) cfg[i] = uint8_t(i);
  cfg[0] = uint8_t(vendor), cfg[1] = uint8_t(vendor >> 8), cfg[2] = uint8_t(device), cfg[3] = uint8_t(device >> 8);
  d.Write("config", cfg);
  d.Write("resource0", std::vector<uint8_t>(barSize, 0));
  return d;
}
