// The printed screen: one page, one line per screen row in the printer font,
// each row's 80 display characters as one run from the margins. The
// arithmetic is the platform's, so a layout computed here is what the
// printer gets.
#pragma once

#include <string>
#include <vector>

#include "engine/display_image.h"

namespace kestrel {

// A × B ÷ C rounded to the nearest integer, halves away from zero; 0 for C 0.
int mulDiv(int a, int b, int c);

// The printer font's height in device units for the stored size PFONTSIZE on
// a printer with DOTS_PER_INCH_Y: −mulDiv(pfontsize, dpi, 72) ÷ 2, the
// division truncating toward zero. Negative: the character height; positive:
// the cell height.
int printerFontHeight(int pfontsize, int dotsPerInchY);

// One printed line: the row's display characters drawn as one run at X, Y.
struct PrintLine {
    int x = 0;
    int y = 0;
    std::string text;

    bool operator==(const PrintLine&) const = default;
};

// The lines of the page for the visible rows of IMAGE: row r at
// x = X_MARGIN, y = r × LINE_HEIGHT + Y_MARGIN, trailing blanks included.
std::vector<PrintLine> printLines(const DisplayImage& image, int lineHeight, int xMargin,
                                  int yMargin);

}  // namespace kestrel
