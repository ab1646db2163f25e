#include "terminal/selection.h"

#include <algorithm>

#include "engine/display_cell.h"

namespace kestrel {
namespace {

int clampRow(int row, int rows) {
    return std::clamp(row, 1, std::max(rows, 1));
}
int clampColumn(int column) {
    return std::clamp(column, 1, Selection::kColumns);
}

}  // namespace

void Selection::press(int row, int column, int rows) {
    anchorRow_ = endRow_ = clampRow(row, rows);
    anchorColumn_ = endColumn_ = clampColumn(column);
    active_ = true;
}

void Selection::moveTo(int row, int column, int rows) {
    endRow_ = clampRow(row, rows);
    endColumn_ = clampColumn(column);
}

bool Selection::release(int row, int column, int rows) {
    if (!active_ || clampRow(row, rows) != anchorRow_ || clampColumn(column) != anchorColumn_) {
        return false;
    }
    active_ = false;
    return true;
}

void Selection::extend(int fromRow, int fromColumn, int toRow, int toColumn, int rows) {
    if (!active_) {
        anchorRow_ = clampRow(fromRow, rows);
        anchorColumn_ = clampColumn(fromColumn);
        active_ = true;
    }
    moveTo(toRow, toColumn, rows);
}

void Selection::selectAll(int rows) {
    anchorRow_ = anchorColumn_ = 1;
    endRow_ = clampRow(rows, rows);
    endColumn_ = kColumns;
    active_ = true;
}

CellRect Selection::rectangle() const {
    if (!active_) {
        return {};
    }
    return {std::min(anchorColumn_, endColumn_), std::min(anchorRow_, endRow_),
            std::max(anchorColumn_, endColumn_), std::max(anchorRow_, endRow_)};
}

void Selection::refresh(DisplayImage& image) {
    const CellRect now = rectangle();
    // Only cells in the old or the new rectangle can change.
    for (const CellRect& area : {marked_, now}) {
        for (int row = area.top; !area.empty() && row <= area.bottom; ++row) {
            for (int column = area.left; column <= area.right; ++column) {
                const uint32_t value = image.cell(row, column);
                const bool wanted = now.contains(row, column);
                if (wanted != ((value & display::Selected) != 0)) {
                    image.writeCell(row, column, value ^ display::Selected);
                }
            }
        }
    }
    marked_ = now;
}

}  // namespace kestrel
