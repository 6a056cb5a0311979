// The set-up sequences of the LMH chips (lmh_access.h), their read helpers and their eye
// scan. Every step is a masked write (Tulp_LMH_Rmw, which reads first); a page selection
// Pn writes n into bits 2-0 of register 0xFF; a CDR pulse sets register 0x0A bits 3-2
// and clears them again.
//   ReIni        P4; 0x00[2]=1; P5; 0x00[2]=1; P0; 0xE2[0]=1; 1 ms
//   CdrReset     P4; pulse
//   CdIni        P4; 0x16=0x25; 0x55[1]=1; 0x6A=0x00; pulse
//   CdRateSdi    P4; 0x2F[7:6]=00; pulse          CdRate10G  the same with 01
//   EqRateSdi    P5; 0x33[5:4]=11; P4; 0x3F[4:2]=111; 0x31[1:0]=00; 0x1C[3:2]=10;
//                0x2F[7:6]=00; pulse
//   EqRate10G    P5; 0x33[5:4]=11; P4; 0x01[1]=1; 0x3F[4:2]=111; 0x31[1:0]=11;
//                0x1C[3:2]=10; 0x2F[7:6]=01; pulse
// The CDR is locked when, with register 0x0C bits 7-4 at 0 (page 4), register 2 has
// bits 4 and 3 set.
#pragma once
#include "pic/eom_map.h"

void Tulp_LMH_ReIni(int device);
void Tulp_LMH_CdrReset(int device);
void Tulp_LMH_CdIni(int device);
void Tulp_LMH_CdRateSdi(int device);
void Tulp_LMH_CdRate10G(int device);
void Tulp_LMH_EqRateSdi(int device);
void Tulp_LMH_EqRate10G(int device);

// The horizontal and vertical eye opening (registers 0x27 and 0x28 of page 4, the
// monitor set up around the reads and back after).
void Tulp_LMH_RdHeoVeo(int device, int& heo, int& veo);
// 0x0F when the CDR is not locked, else bits 5-3 of register 2 with 0x0C bits 7-4 = 3.
void Tulp_LMH_RdStatField(int device, int& value);
// Register 0x25 of page 5.
void Tulp_LMH_RdP5Reg25(int device, int& value);
// The cable driver's boost (register 0x52) once its CDR locks within 51 reads, written to
// register 3; else "LMH1218_RdBoost Error - Not locked!", boost 0xFF and the set-up
// left as it stands.
void LMH1218_RdBoost(int device, int& boost);

// The eye of the device's monitor into map(phase, voltage) (given its shape): range 0 to
// 3, or 4 for automatic; value2A for register 0x2A. A CDR that is not locked gives a map
// of zeros and nothing more. Else the monitor is set up, started and waited for (register
// 0x24 bit 0 clearing within 5 reads, twice), its 16 blocks read with the first row shown
// at row 1, column 78, and the monitor put back.
void Tulp_LMH_EyeScan(int device, int range, int value2A, EomMap& map);
