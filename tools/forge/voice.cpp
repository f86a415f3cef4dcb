// Effects S1..3.VOC and the voice driver file SCT.DAT (in progress).
#include "forge.h"

Bytes forge_effect(int) { return Bytes(); }
Bytes forge_voice_driver() { return Bytes{0, 0, 0, 'C', 'T'}; }
