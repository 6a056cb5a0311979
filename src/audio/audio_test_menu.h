// The audio board's test menu "Test Audio DizaV", the entry to every audio test, and the
// five screens of its own that it opens.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// Mode 0 is the interactive menu; mode 1 the automatic test, which returns when the
// peaks pass and otherwise sets mode to 0 and goes on as the menu. Every call sets the
// audio path up afresh (codec boards, audio registers, gain table, transfer table and
// generator, output switch table, embedder link mode).
void ShowAudioTestMenu(int& mode);
struct AudioTestMenuState;
std::span<const MenuKey<AudioTestMenuState>> ShowAudioTestMenuKeys();

// The peak-check mode of the output switch set-up letter: 2 for "5", 1 for "4", else 0.
int AudPeakCheckMode(const std::string& setupLetter);

// The gain screen: adjusts the gain table (all inputs, all outputs or one channel) while
// the level meters run, and rewrites the 692 gain registers after each change. Q leaves
// to the cleared text screen.
void AudGainScreen(int& playGroups);
// The AdGen screen's key loop: transfer mode, input switch mode, user input range and
// page, the transfer table and generator reloaded as they change. Q leaves.
void AudAdgenScreen(int& record, int& play, int& groups, int& rwComBuf, int& done, int& contRes, int& firstInput,
                    int& lastInput, int& page);
// "Init Output matrix for J3M mode:": a switch-table preset or a manual matrix screen;
// gZove_Ini_Swo takes the key of a choice offered.
void AudOutMatrixChoice(int& playGroups);
// The level meters with the peak check on or off (blank), until Esc or Q.
void AudPeakDisplay(int& playGroups, std::string& statusText);
// "Status 8420:": the receiver status, the elastic-buffer levels against the output
// phase PHO, and the keys that step PHO (0 to 240, written to register 4 after every key
// but Esc). Esc leaves.
void AudStatusScreen(int& record, int& play, int& groups, int& rwComBuf, int& done, int& contRes, int& pho,
                     int& page);
