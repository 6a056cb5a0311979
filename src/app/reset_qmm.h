// The reset of the host board's processor: the only routine that touches it.
#pragma once

// mode 1 releases the processor from reset, 2 gives one reset pulse, any other value
// holds it in reset. On the first-generation hosts and the D3OD (and with no host board)
// the reset byte 0x7FFD is driven with pauses of 20 ms; on a Q4M the processor sits on
// the host board's FPGA module: its PIC is given run mode 2 (pulse), 4 (release) or 3
// (hold) with TQ27Q_RunMode, then host I/O registers 0x0D and 0x0C are set; the reset
// byte is never written.
void ResetQmm(int mode);
