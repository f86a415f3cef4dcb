// The sound settings box of the play screen and the bonus games.
#pragma once

void sound_dialog();
