// The " Q4M NIOSII Audio " menu: the host board's audio player processors loaded,
// started and stopped, play mailboxes from presets posted, five-field sequences played,
// the mailbox statistics watched, the host buffer filled with a test tone, drawn and
// dumped. No other menu opens it.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// Sets the player's state up (the rate from g50Hz) and runs the menu until Q.
void ShowNiosAudioMenu();
std::span<const MenuKey<>> ShowNiosAudioMenuKeys();

// The statistics screen: the last posted index, the processed count and the dropped
// counters, read and shown pass after pass; 0 or 1 posts that mailbox, L posts the two
// in turn on every frame until S, Q leaves.
void ShowNiosMbxStats();
// The five-field images posted in turn (mailbox 1 first), each once the processed count
// has grown: 10,000 reads of the count for the whole sequence, else "Timeout!!!" on row
// 22 and the sequence ends.
void NiosPlay5F();
// The sequence played over and over with the statistics shown, each field with 10,000
// reads of its own, until Q or a timeout.
void NiosLoop5F();
// The processor log: nothing is shown.
void ShowNiosLog(int target);
// A typed answer read as hexadecimal from its leading digits (none: 0).
int32_t NiosHexAnswer(const std::string& text);
