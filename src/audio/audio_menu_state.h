// What the audio test menu keeps while it runs, shared by its loop and its key actions.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

struct AudioTestMenuState {
  // The transfer split of the transfer mode.
  int record = 0, play = 0, groups = 0, rwComBuf = 0, contRes = 0;
  int samplesPerFrame = 0;  // the input phase's start value
  int pho = 0;              // the output phase, audio register 4
  int firstInput = 0, lastInput = 0, adgenPage = 0;
  int done = 0;  // the generator has been loaded
  int aesAudioMask = 0, sampleRateMask = 0;
  int reinit = 0;  // 1: the next pass initialises the audio path
  int statusPage = 0;
  std::string statusText;
};

// Rewrites the transfer table and loads the generator with the current split, switch
// mode and input range, without a screen.
void AudioMenuReloadPath(AudioTestMenuState& st);
// Transfer modes "P" and "A" play the per-channel sine pattern: the host buffer refilled.
void AudioMenuRefill();
// The menu's key table.
std::span<const MenuKey<AudioTestMenuState>> AudioTestMenuKeyTable();
