// The boards of the unit, in the order they are built. A new model is added here.
#include <memory>

#include "sim/audio_board.h"
#include "sim/board_linux.h"
#include "sim/codec_aes67.h"
#include "sim/codec_audio_units.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_c4_links.h"
#include "sim/codec_dsp.h"
#include "sim/codec_software.h"
#include "sim/codec_firmware.h"
#include "sim/codec_hps_dpr.h"
#include "sim/codec_mailbox.h"
#include "sim/codec_mix.h"
#include "sim/codec_module_pics.h"
#include "sim/codec_modules.h"
#include "sim/codec_mvp.h"
#include "sim/codec_n3m_debug.h"
#include "sim/codec_n3m_windows.h"
#include "sim/codec_osd.h"
#include "sim/codec_regs.h"
#include "sim/codec_runs.h"
#include "sim/codec_split_fifo.h"
#include "sim/codec_low_res.h"
#include "sim/codec_timecode.h"
#include "sim/codec_tunnel.h"
#include "sim/codec_video.h"
#include "sim/codec_xfer_lists.h"
#include "sim/fpga_module.h"
#include "sim/genlock.h"
#include "sim/host_audio.h"
#include "sim/host_blocks.h"
#include "sim/host_channels.h"
#include "sim/host_proxies.h"
#include "sim/host_cpu.h"
#include "sim/host_generators.h"
#include "sim/host_regfile.h"
#include "sim/host_services.h"
#include "sim/nios_player.h"
#include "sim/sdi_boards.h"
#include "sim/sdti_controller.h"
#include "sim/storage_engine.h"
#include "sim/unit.h"
#include "sim/unit_control.h"
#include "sim/vsc_switch.h"

namespace sim {

void BuildModels(Unit& unit) {
  const Scenario& s = unit.Scn();
  unit.Add(std::make_unique<UnitControl>(s));  // first: the boards ask it whether they boot
  unit.Add(std::make_unique<HostCpu>(s));
  unit.Add(std::make_unique<CodecModules>(s));
  unit.Add(std::make_unique<HostRegFile>(s));
  unit.Add(std::make_unique<HostServices>(s));
  unit.Add(std::make_unique<HostBlocks>(s));
  unit.Add(std::make_unique<HostGenerators>(s));  // after HostServices and HostBlocks
  unit.Add(std::make_unique<HostProxies>(s));
  unit.Add(std::make_unique<AudioBoard>(s));  // before HostAudio: it keeps the audio registers
  unit.Add(std::make_unique<HostAudio>(s));
  unit.Add(std::make_unique<CodecRegs>(s));
  unit.Add(std::make_unique<CodecTunnel>(s));
  unit.Add(std::make_unique<HostChannels>(s));  // after HostServices and CodecTunnel: their listeners
  unit.Add(std::make_unique<CodecMvp>(s));  // after CodecRegs
  unit.Add(std::make_unique<FpgaModules>(s));  // after HostCpu and CodecRegs
  unit.Add(std::make_unique<CodecSplitFifo>(s));  // after FpgaModules: over its aliases
  unit.Add(std::make_unique<CodecAudioUnits>(s));  // after FpgaModules: over its aliases
  unit.Add(std::make_unique<CodecAes67>(s));        // after FpgaModules: over its aliases
  unit.Add(std::make_unique<Genlock>(s));
  unit.Add(std::make_unique<CodecTimecode>(s));   // after CodecRegs, FpgaModules and Genlock
  unit.Add(std::make_unique<CodecN3mDebug>(s));   // after CodecRegs, FpgaModules and Genlock
  unit.Add(std::make_unique<CodecLowRes>(s));     // after CodecRegs, Genlock and CodecTimecode
  // After FpgaModules: over its inputs and aliases; after CodecTimecode: over its digit word.
  unit.Add(std::make_unique<CodecVideo>(s));
  unit.Add(std::make_unique<CodecMix>(s));  // after CodecVideo: over the channel blocks
  unit.Add(std::make_unique<CodecDsp>(s));        // after CodecTunnel and Genlock
  unit.Add(std::make_unique<CodecSoftware>(s));   // after CodecTunnel
  unit.Add(std::make_unique<CodecN3mWindows>(s));  // after CodecDsp: onto its stores, over the others
  unit.Add(std::make_unique<CodecXferLists>(s));  // after CodecRegs
  unit.Add(std::make_unique<CodecRuns>(s));       // after CodecVideo: over its FIFO words
  unit.Add(std::make_unique<CodecOsd>(s));
  unit.Add(std::make_unique<CodecBaseBoards>(s));
  unit.Add(std::make_unique<CodecModulePics>(s));  // after the base boards: their UARTs
  unit.Add(std::make_unique<CodecFirmware>(s));  // after CodecRegs
  unit.Add(std::make_unique<CodecMailbox>(s));    // after the base boards, the firmware, AudioBoard
  unit.Add(std::make_unique<CodecC4Links>(s));    // after the base boards and CodecRegs
  unit.Add(std::make_unique<CodecHpsDpr>(s));     // after CodecRegs
  unit.Add(std::make_unique<BoardLinuxNet>(s));  // after HostServices (its UDP peer), CodecRegs, FpgaModules
  unit.Add(std::make_unique<NiosPlayer>(s));     // after FpgaModules: over the host module's registers
  unit.Add(std::make_unique<SdtiController>(s));  // after FpgaModules: over the host module's registers
  unit.Add(std::make_unique<SdiIoBoards>(s));    // after FpgaModules and BoardLinuxNet
  unit.Add(std::make_unique<VscSwitches>(s));    // after the base boards: their switch UARTs
  unit.Add(std::make_unique<StorageEngine>(s));  // after HostServices, FpgaModules, BoardLinuxNet
}

}  // namespace sim
