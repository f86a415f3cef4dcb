// The level editor.
#pragma once

void run_editor();
