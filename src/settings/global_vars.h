// The shared settings of the whole program: one record that every module reads and
// writes directly (the program is single-threaded). It is composed of one part per layer
// and subsystem, each with its defaults beside it, and the members several subsystems
// share in one shared part. Each layer and subsystem sees its own part and the parts
// below it, as G, through its view ("<folder>/settings.h", which names
// <folder>_layer::G); the whole record is seen only here, by the program's entry and by
// the tests.
//
// A member belongs to the part of the lowest layer that uses it, or to the shared part
// when several subsystems use it. Names: the program's own, a "g" prefix and mixed case;
// text members are std::string.
#pragma once
#include "settings/access_vars.h"
#include "settings/app_vars.h"
#include "settings/audio_vars.h"
#include "settings/buffers_vars.h"
#include "settings/codec_base_vars.h"
#include "settings/codec_vars.h"
#include "settings/console_vars.h"
#include "settings/fpga_module_vars.h"
#include "settings/host_storage_vars.h"
#include "settings/ip_vars.h"
#include "settings/pic_vars.h"
#include "settings/sdi_io_vars.h"
#include "settings/shared_vars.h"
#include "settings/transceiver_vars.h"

struct GlobalVars : AppView,
                    CodecView,
                    BuffersView,
                    CodecBaseView,
                    AudioView,
                    FpgaModuleView,
                    PicView,
                    TransceiverView,
                    IpView,
                    SdiIoView,
                    HostStorageView {};

extern GlobalVars G;

// Every part back to its defaults, arrays allocated with all elements 0.
void InitGlobalVars();
