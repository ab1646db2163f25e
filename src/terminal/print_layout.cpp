/*
 * Computes the printed page layout: the printer font height from the stored point size and the
 * device resolution, and one positioned line per visible screen row.
 */
#include "terminal/print_layout.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kestrel {

int mulDiv(int a, int b, int c) {
    if (c == 0) {
        return 0;
    }
    const int64_t product = int64_t(a) * b;
    const int64_t half = std::abs(int64_t(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    // Example: mulDiv(10, 300, 72) adds half of 72 to 3000 and divides, 3036 / 72 = 42; a result
    // outside the int range gives 0.
    const int64_t magnitude = (std::abs(product) + half) / std::abs(int64_t(c));
    const int64_t result = negative ? -magnitude : magnitude;
    if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min()) {
        return 0;
    }
    return int(result);
}

int printerFontHeight(int pfontsize, int dotsPerInchY) {
    return -mulDiv(pfontsize, dotsPerInchY, 72) / 2;
}

std::vector<PrintLine> printLines(const DisplayImage& image, int lineHeight, int xMargin,
                                  int yMargin) {
    std::vector<PrintLine> lines;
    for (int row = 1; row <= image.visibleRows(); ++row) {
        // Row 1 sits one line height below Y_MARGIN.
        lines.push_back({xMargin, row * lineHeight + yMargin, image.rowText(row)});
    }
    return lines;
}

}  // namespace kestrel
