// The two forms a marked block of the screen takes on the clipboard.
#pragma once

#include <string>

#include "engine/display_image.h"
#include "terminal/selection.h"

namespace kestrel {

// The display characters of AREA, a row at a time, with CR LF between rows
// (none after the last).
std::string selectionText(const DisplayImage& image, const CellRect& area);

// AREA as comma-separated fields, a row at a time, with LF between rows
// (none after the last). A row's first field starts at its first column,
// leading blanks and all; a blank after a non-blank character ends a field,
// and the next non-blank character starts the next one. Each field is
// written between double quotes, fields separated by commas; trailing blanks
// make no field, and a blank row is an empty line.
std::string selectionCsv(const DisplayImage& image, const CellRect& area);

}  // namespace kestrel
