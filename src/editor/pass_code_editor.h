// The editor's pass-code screen for the current level.
#pragma once

// Lets the user set the code of game.level from the five symbols; closes
// only on OK with a code no other level uses, and puts the editor picture
// back into buffer 3. Called by the editor's pass-code button.
void edit_pass_code();
