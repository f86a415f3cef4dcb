// Level set VIDUVI.LEV (in progress).
#include "forge.h"

Bytes forge_level_set() { return Bytes(20250, 0); }
