#include "settings/global_vars.h"

#include "platform/state_reset.h"

GlobalVars G;

// Each view names the one record. Binding them is constant initialisation, so they are
// valid before any code runs.
constinit ConsoleVars& console_layer::G = ::G;
constinit AccessLayerVars& access_layer::G = ::G;
constinit AppView& app_layer::G = ::G;
constinit CodecView& codec_layer::G = ::G;
constinit BuffersView& buffers_layer::G = ::G;
constinit CodecBaseView& codec_base_layer::G = ::G;
constinit AudioView& audio_layer::G = ::G;
constinit FpgaModuleView& fpga_module_layer::G = ::G;
constinit PicView& pic_layer::G = ::G;
constinit TransceiverView& transceiver_layer::G = ::G;
constinit IpView& ip_layer::G = ::G;
constinit SdiIoView& sdi_io_layer::G = ::G;
constinit HostStorageView& host_storage_layer::G = ::G;

void InitGlobalVars() {
  InitConsoleVars(G);
  InitAccessVars(G);
  InitSharedVars(G);
  InitAppVars(G);
  InitCodecVars(G);
  InitBuffersVars(G);
  InitCodecBaseVars(G);
  InitAudioVars(G);
  InitFpgaModuleVars(G);
  InitPicVars(G);
  InitTransceiverVars(G);
  InitIpVars(G);
  InitSdiIoVars(G);
  InitHostStorageVars(G);
}

// The settings come back before any module's own state, which may start from them.
Q3M_STATE_RESET_FIRST(InitGlobalVars);
