// The storage transfer menu ("Menu L4M:") on the host side of the transfer engine, the
// two register menus of the storage side's halves of the engine (ECC_enc: receive and
// striping; ECC_dec: transmit channels and rebuild), the 1 KB pattern fill and check of
// the host module's memory, the storage memory page viewer and the loop status screen.
//
// Host memory layout of the transfer menu (1 KB units): receive buffer k (k = 0 to 7,
// the storage board's transfer ID k) at k x 0x4000, the send buffer at 8 x 0x4000.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "console/menu_kit.h"
#include "platform/keys.h"

inline constexpr int kL4mTfStep1KB = 0x4000;
inline constexpr int kL4mTfSend1KB = 8 * kL4mTfStep1KB;
// Transfer IDs above this one mean "all eight".
inline constexpr int kL4mTfLastId = 7;

// "Menu L4M:" on the host selector (register writes, sends and receives; the status
// panel always reads selector 1).
void L4m_TfMenu(int Sx);
// "Status Q4M receive / ECC_enc" and "Status ECC_dec" on the storage selector; the
// display-loop flag is the caller's (L toggles it in place), n1KB the transfer size and
// step1KB the storage buffer step.
void L4m_EccEncMenu(int Sx, int& displayLoop, int n1KB, int step1KB);
void L4m_EccDecMenu(int Sx, int& displayLoop, int n1KB, int step1KB);

// One block of the 1 KB pattern (mode, parameter, block index) written to host module
// memory at 128-byte address block1KB x 8 (8 units).
void Q4m_FillHbuf_1KB(int block1KB, int mode, int32_t parameter, int32_t index);
// The block read back and, in mode 3, compared with the pattern: errors = the words that
// differ; text = words 0, 1, 2, 3, 254, 255 read (8 digits and a blank each), then "OK"
// or "Ner=" + errors in hexadecimal + "  Exp:" + the same six words expected. Another
// mode: "ChkDDR_1KB mode not managed " + the mode, text and errors left as they are.
void Q4m_ChkHbuf_1KB(int block1KB, int mode, int32_t parameter, int32_t index, std::string& text, int& errors);

// The storage memory page viewer (512 bytes, in 128-byte units; a negative address is
// shown and kept as 0); returns with the first key it does not handle, upper-cased.
void L4m_SelAdd1KB(const std::string& title, int32_t& address128B, plat::KeyCode& key);

// The loop status screen of the host status over UDP (selector Sx), until a key, which
// it reads.
void L4m_LoopTfPanel(int Sx);

// The menus' states and key tables, for their tests.
struct L4mTfMenuState;
std::span<const MenuKey<L4mTfMenuState>> L4mTfMenuKeys();
struct L4mEccEncState;
std::span<const MenuKey<L4mEccEncState>> L4mEccEncMenuKeys();
struct L4mEccDecState;
std::span<const MenuKey<L4mEccDecState>> L4mEccDecMenuKeys();
struct L4mSelAddState;
std::span<const MenuKey<L4mSelAddState>> L4mSelAddKeys();
