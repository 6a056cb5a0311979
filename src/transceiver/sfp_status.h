// The codec modules' SFP link streams.
#pragma once

// Starts the uncompressed 10G loop streams on the selector's module.
void N4m_StartNocomp10G(int Sx);
