// The sound settings box of the play screen and the bonus games.
#pragma once

// The sound settings box: names a missing driver, shows both switches and
// waits for one click that flips one or leaves; a message box instead when
// neither driver is usable. From the play and bonus button strips.
void sound_dialog();
