// Placeholder definitions until this module is written; delete this file
// when the real one lands.
#include "ui/boxes.h"
void message_box(MessageKind) {}
uint8_t confirm_box(ConfirmKind) { return 0; }
