// The task screen: the goal field of game.level and its move range.
#pragma once

// Shows the task of game.level until a click; buffer 4 keeps the picture
// without the line. Called by level play and by the editor's recording and
// test.
void show_task();
