// The real-time check of the five-field audio sequence: one recorded channel of the host
// buffer must carry the sample-number pattern (fill choice "N": the running sample
// number in bits 23-8, the channel in bits 7-0) without a gap, pass after pass, while the
// operator moves through the channels, changes the input switch and transfer modes,
// adjusts the input and output phases and the PLL phase steps, and dumps the samples.
#pragma once

// Runs until Q. The channel to check first is the one at address (4 x (address div 128)
// + its place in the block, rounded); after every pass address holds the address of the
// channel checked next. groups becomes the group count of the transfer mode. Entering
// with another buffer than five fields sets five fields, transfer mode "R" and input
// switch mode 5; transfer modes "A" and "C" refill the buffer with the sample-number
// pattern. The settings changed stay so.
void ChkAud_RT(int& address, int& groups);
