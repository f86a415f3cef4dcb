// Preview pictures for review (zeltox-forge --preview DIR).
#pragma once
#include <string>

#include "canvas.h"

// Writes one canvas as an indexed PNG through the forge's palette.
bool write_preview(const std::string& dir, const std::string& name, const Canvas& c, std::string* error);
