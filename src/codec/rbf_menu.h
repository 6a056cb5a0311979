// The reload of the generation-4 codec modules' FPGA images: the choice of image D or E
// for each module, the codec stop, the modules' reboot, detection and boot, and the load
// through the boot library.
#pragma once

// Mode 1 shows the menu: the masks of the record/play selections "01234ABP" with the
// modules that would take image E; Q or Esc leave, Z only stops the codecs, a selection
// key takes its record mask as selMask, any other key keeps selMask. Any other mode
// reloads with selMask at once. done is 1 when the modules were reloaded, else 0.
void SelRbfMenu(int mode, int& selMask, int& done);
