#include "editor/editor.h"

// The level editor is not built yet: its button leads straight back to the
// title, which sets itself up again.
void run_editor() {}
