// The block of the screen the operator marks with the mouse or with shifted
// cursor keys: an anchor and an end cell, 1-based and clamped to the screen,
// and the rectangle between them, shown by the Selected flag of the display
// image.
#pragma once

#include "engine/display_image.h"

namespace kestrel {

// Columns LEFT..RIGHT of rows TOP..BOTTOM, 1-based; all 0 for none.
struct CellRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool empty() const { return left == 0; }
    bool contains(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool operator==(const CellRect&) const = default;
};

class Selection {
  public:
    static constexpr int kColumns = DisplayImage::kScreenColumns;

    // A mouse press on a cell of a screen of ROWS rows: anchor and end there.
    void press(int row, int column, int rows);
    // The mouse moves with the left button down: the end follows it.
    void moveTo(int row, int column, int rows);
    // The button is released. True when that was on the anchor of an active
    // selection: the selection ends, and the click places the cursor there.
    bool release(int row, int column, int rows);
    // A shifted cursor key moved the cursor from one cell to another: a new
    // selection starts at FROM, or the end of the active one moves to TO.
    void extend(int fromRow, int fromColumn, int toRow, int toColumn, int rows);
    void selectAll(int rows);
    void clear() { active_ = false; }

    bool active() const { return active_; }
    // The rectangle between anchor and end; empty when no selection is active.
    CellRect rectangle() const;

    // Sets Selected on exactly the cells of the rectangle (none while no
    // selection is active), marking dirty only the cells that change.
    void refresh(DisplayImage& image);

  private:
    bool active_ = false;
    int anchorRow_ = 1;
    int anchorColumn_ = 1;
    int endRow_ = 1;
    int endColumn_ = 1;
    CellRect marked_;  // as last set in the display image
};

}  // namespace kestrel
