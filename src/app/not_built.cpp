// Routines of this subsystem that other routines already call but that are not built
// yet: each says so on the error line and does nothing.
#include <string>

#include "app/video_setup.h"
#include "console/msgline.h"

namespace {

void NotBuilt(const std::string& name) { ErrMsg(name + " - not built yet"); }

}  // namespace

void IniG_All(int, int, int, int, int) { NotBuilt("IniG_All"); }
