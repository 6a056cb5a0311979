// A bench for the audio path's set-up and checks: the simulated unit with its audio
// board, host buffer and audio path, the shared settings of a 50 Hz unit with one-field
// buffers and the generation-4 host board, and readers of what the boards hold.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "audio/aud_hbuf_record.h"
#include "audio/audio_data.h"
#include "j3m_support.h"
#include "sim/host_audio.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"

class AudioPathTest : public J3mTest {
 protected:
  void SetUp() override {
    J3mTest::SetUp();
    UseSettings();
  }
  // The settings the tests start from; a test that installs another unit keeps them.
  static void UseSettings() {
    G.gANchZ = 192;
    G.g50Hz = 1;
    G.gZove_ABuf_Nfld = 1;
    G.gEnQ3M = 3;
  }

  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostCpu& Cpu() { return *Sim().Find<sim::HostCpu>(); }
  // An audio register as the audio board holds it.
  int Reg(int n) { return Sim().Find<sim::HostAudio>()->Register(n); }
  int Reg16(int n) { return Reg(n) | Reg(n + 1) << 8; }

  // The 24-bit values of the record of a channel and field (base address 0) as HBUF holds
  // them: the header, then the samples and what follows them.
  std::vector<int32_t> RecordValues(int channel, int field) {
    const AudBufGeom g = GetAudBufGeom(G.g50Hz, G.gZove_ABuf_Nfld);
    const uint32_t first = uint32_t(AudRecAddr(channel, field, 0, g.recordUnits));
    std::vector<uint32_t> longs;
    for (int k = 0; k < g.recordUnits; ++k) {
      const sim::PictureMemory::Burst b = Services().Hbuf().Read(first + uint32_t(k));
      for (size_t w = 0; w < b.size(); w += 4)
        longs.push_back(uint32_t(b[w]) << 24 | uint32_t(b[w + 1]) << 16 | uint32_t(b[w + 2]) << 8 | b[w + 3]);
    }
    std::vector<int32_t> values(size_t(4 * g.packedGroups));
    UnpackAud24(longs, values);
    return values;
  }
  // The samples of a channel in buffer order, taken from the records of every field.
  std::vector<int32_t> BufferSamples(int channel) {
    const AudBufGeom g = GetAudBufGeom(G.g50Hz, G.gZove_ABuf_Nfld);
    std::vector<int32_t> out;
    const int fields = G.gZove_ABuf_Nfld == 5 ? 5 : G.gZove_ABuf_Nfld == 2 ? 2 : 1;
    for (int f = 0; f < fields; ++f) {
      const std::vector<int32_t> v = RecordValues(channel, f);
      for (int i = 1; i <= g.fieldSamples[size_t(f)]; ++i) out.push_back(AudSample24(uint32_t(v[size_t(i)])));
    }
    return out;
  }
};
