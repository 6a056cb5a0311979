// The shared settings of the whole program: one record, G, that every module reads and
// writes directly (the program is single-threaded). It is composed of one part per
// layer and subsystem, each owned and given its defaults by that layer: a lower layer
// sees only its own parts (console_layer::G, access_layer::G are views of this record),
// so a new member of a subsystem's part rebuilds only the subsystems and above.
//
// A member belongs to the part of the lowest layer that uses it. Names: the program's
// own, a "g" prefix and mixed case; text members are std::string.
#pragma once
#include "access/access_vars.h"
#include "app/app_vars.h"
#include "audio/audio_vars.h"
#include "buffers/buffers_vars.h"
#include "codec/codec_vars.h"
#include "fpga_module/fpga_module_vars.h"
#include "host_storage/host_storage_vars.h"
#include "pic/pic_vars.h"
#include "transceiver/transceiver_vars.h"

struct GlobalVars : AccessLayerVars,
                    AppVars,
                    CodecVars,
                    BuffersVars,
                    AudioVars,
                    FpgaModuleVars,
                    PicVars,
                    TransceiverVars,
                    HostStorageVars {};

extern GlobalVars G;

// Every part back to its defaults, arrays allocated with all elements 0.
void InitGlobalVars();
