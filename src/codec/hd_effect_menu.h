// "Test HDTV effect" (Nmm_HdEffectPicMenu, codec_menus.h): the HD mix effect of the codec
// modules. Four test pictures are restored into the codec channels at entry; then every
// key chooses the video output, the channel, the mix value, internal or external mixing,
// the inter-codec link and single or multiple effect, and the effect registers (the
// module-DPRAM registers 24, 30 and 1008) go out after it. On leaving, every output gets
// the defaults again.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"
#include "platform/keys.h"

// Changes value by the key: Home the minimum, End the maximum, "+" 1, Right 5, PgUp 20
// up, "-" 1, Left 5, PgDn 20 down, "I" a number typed (InputNum); then the value is
// clamped to min..max (any other key only clamps).
void AdjValueKey(int& value, const plat::KeyCode& key, int min, int max);

// The picture file of the effect test: the third character of the code sub-folder, the
// standard's letter ("6" 1080-line with the extended standard 0x95, "8" 1080-line, "A"
// 720p, "0" 60 Hz and "1" 50 Hz otherwise), then "-" + part + ".f3m".
std::string HdEffectPicName(const std::string& part);

// Output, channel, mix value and mode, link text.
struct HdEffectState;
std::span<const MenuKey<HdEffectState>> HdEffectKeys();
