#include "app/globals.h"

GlobalVars G;

// The lower layers' views of the one record. Binding them is constant initialisation,
// so they are valid before any code runs.
ConsoleVars& console_layer::G = ::G;
AccessLayerVars& access_layer::G = ::G;

void InitGlobalVars() {
  G = GlobalVars{};
  InitConsoleVars(G);
  InitAccessVars(G);
  InitAppVars(G);
  InitCodecVars(G);
  InitBuffersVars(G);
  InitAudioVars(G);
  InitFpgaModuleVars(G);
  InitPicVars(G);
  InitTransceiverVars(G);
  InitHostStorageVars(G);
}
