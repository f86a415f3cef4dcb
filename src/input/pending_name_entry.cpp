// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "input/name_entry.h"
std::string enter_name(int16_t) { return std::string(); }
