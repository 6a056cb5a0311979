/*
 * Resets the link error totals first, then the DFE line's state.
 */
#include "transceiver/transceiver_state.h"

#include "transceiver/dfe_line.h"
#include "transceiver/link_err_cnt.h"

void ResetTransceiverState() {
  ResetLinkErrCnt();
  ResetDfeLine();
}
