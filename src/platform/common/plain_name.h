// File names the game may open: plain names of the working directory.
#pragma once

// True for a name without directory parts: not empty, no '/' or '\\', no
// "..", and not "." itself. Both backends refuse every other name.
bool dos_plain_name(const char* name);
