// The audio waveform screen: one channel of the host buffer as a trace (or as numbers)
// on the 640 x 480 graphics screen, with keys to move through the channels and samples,
// scale the trace, refill the buffer and adjust the audio path; and the sample dump.
#pragma once

// Runs until Q. The channel record at address is read (all gZove_ABuf_Nfld fields) on
// every pass while the sync field is not -1 (5: the field there is; 0 to 4: that field);
// the trace shows 478 samples from the first sample, each value divided by the
// attenuation. Address, attenuation and first sample keep what the keys made of them;
// the second argument is not used; groups is the group count of the transfer split.
void ShowAudioWaveform(int& address, int unused, float& attenuation, int& firstSample, int groups);

// Writes every sample of the channel record at address (all fields, the field there is)
// to "AudDat.txt" in the current folder, one line each, and shows the file.
void SaveAudDatTxt(int address);
