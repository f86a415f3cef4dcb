// Music pieces ZELO1..4.MSD (in progress).
#include "forge.h"

Bytes forge_music(int) { return Bytes(); }
