// ID batch files as production writes them, for the tests of the loader and the ID
// EEPROM screens.
#pragma once
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

struct BatchSpec {
  int number;
  std::string description;
  int first, last;
};

// "AA: value" with the address in two hexadecimal digits.
inline std::string BatchLine(int address, const std::string& data) {
  char head[16];
  std::snprintf(head, sizeof head, "%02X: ", unsigned(address));
  return head + data;
}

// The template of a product (its size from the MAC count): header, name, product ID and
// PCB in the common part, the batch byte in each batch's section, the rest 0. With
// defaultBatch 0 or above the file names it with "#S".
inline std::vector<std::string> BatchFileLines(int product, int size, const std::string& name,
                                               const std::vector<BatchSpec>& batches, int defaultBatch = -1) {
  std::vector<std::string> l = {"' ID batches", ""};
  if (defaultBatch >= 0) l.push_back("#S" + std::to_string(defaultBatch));
  for (int a = 0; a < 4; ++a) l.push_back(BatchLine(a, "0"));
  const char* signature[] = {"&H1B", "&H51", "&H4F", "&H4C"};
  for (int a = 0; a < 4; ++a) l.push_back(BatchLine(4 + a, signature[a]));
  l.push_back(BatchLine(8, "0"));
  l.push_back(BatchLine(9, "1"));
  l.push_back(BatchLine(10, std::to_string(size >> 8)));
  l.push_back(BatchLine(11, std::to_string(size & 0xFF)));
  l.push_back(BatchLine(12, "*32\"" + name + "\""));
  l.push_back(BatchLine(44, std::to_string(product) + " ' product"));
  for (int a = 45; a < 48; ++a) l.push_back(BatchLine(a, "0"));
  l.push_back("  " + BatchLine(48, "&H1A  ' PCB") + "  ");
  for (const BatchSpec& b : batches) {
    l.push_back("#B" + std::to_string(b.number) + " " + b.description);
    l.push_back("#N" + std::to_string(b.first) + "-" + std::to_string(b.last));
    l.push_back(BatchLine(49, std::to_string(b.number)));
    l.push_back("#E");
  }
  for (int a = 50; a < size; ++a) l.push_back(BatchLine(a, "0"));
  return l;
}

// Writes the lines as a DOS text file.
inline void WriteBatchFile(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

// The codec modules' file: batches 3 (100 to 107, the default) and 4.
inline std::vector<std::string> CodecBatchFile() {
  return BatchFileLines(1, 108, "TQ27N Codec", {{3, "Batch three", 100, 107}, {4, "Batch four", 200, 299}}, 3);
}
// The host module's file: batch 2 (86 to 120, the default).
inline std::vector<std::string> HostBatchFile() {
  return BatchFileLines(2, 228, "TQ27Q Host", {{2, "Host batch two", 86, 120}}, 2);
}
