// Makes the chosen core's emulated chip, for the stand-ins' own files.
#pragma once
#include "platform/opl_core.h"

class Copl;

// A chip of core at rate, producing stereo frames; never null.
Copl* opl_chip_make(OplCore core, int rate);

// Seeds the noise two of the cores draw from rand(), so that every chip
// reset is followed by the same noise: call before a piece's first frame.
void opl_chip_noise_reset();

// The noise generator the cores are built with under emcc: the same
// sequence as glibc's rand() after srand(1), so the page's runner and the
// native one render the same bytes.
extern "C" int zeltox_opl_rand(void);
