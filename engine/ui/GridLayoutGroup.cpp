/*
 * Arranges the children in equal cells, in rows or columns. The two CalculateLayoutInput methods
 * report the space the grid needs, and SetCellsAlongAxis then applies it: axis 0 sets only child
 * anchors and sizes, the other axis places the children in both directions. The horizontal pass
 * must come first, because the flexible row count and the placement both read the width the grid
 * has been given.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/lua/ClassBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
int CellsThatFit(float space, float padding, float cell, float gap) {
    // A cell step of zero or less would never fill the space and could divide by zero, so the
    // count is reported as unlimited.
    if (cell + gap <= 0) return INT_MAX;
    // The last cell needs no gap after it, hence the added gap. Space 340, padding 20, cells of
    // 100 and gaps of 10 give 330 / 110 = 3. The 0.001 keeps float rounding from losing a cell
    // that fits exactly, and at least one is returned even when none fits.
    return std::max(1, static_cast<int>(std::floor((space - padding + gap + 0.001f) / (cell + gap))));
}
// Integer division rounded up: 7 items in threes give (7 + 3 - 1) / 3 = 3.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
} // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = count();
    // Guards against a constraint count of zero or less, which would leave a grid without rows or
    // columns.
    int k = std::max(1, constraintCount);
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = k;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, k);
    } else {
        minColumns = 1;
        // Prefers a roughly square grid: 7 children give a root of about 2.65, so 3 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    }
    float h = static_cast<float>(padding.horizontal());
    // Each column brings a gap and the last gap is taken off again. Three columns of 100 with
    // spacing 10 and padding 20 need 20 + 330 - 10 = 340.
    SetLayoutInputForAxis(h + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          h + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = count();
    int k = std::max(1, constraintCount);
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, k);
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = k;
    } else {
        // Uses the actual width, not the preferred one, because the number of columns that really
        // fit decides how many rows are needed.
        float width = rectTransform() ? rectTransform()->rect().width : 0;
        int columns = CellsThatFit(width, static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
        // Unlimited columns mean a single row. The case is split off because CeilDiv would
        // overflow when adding to INT_MAX.
        minRows = columns == INT_MAX ? 1 : CeilDiv(n, columns);
    }
    float space = static_cast<float>(padding.vertical()) + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(space, space, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int n = count();
    if (axis == 0) {
        // Sizes first; positions follow in the vertical pass, once both axes are known.
        for (RectTransform* child : m_rectChildren) {
            // Pins both anchors to the parent's top left corner, (0, 1), so sizeDelta is the
            // child's real size. Values that already match are not written again.
            if (child->anchorMin().x != 0 || child->anchorMin().y != 1) child->SetAnchorMin(Vector2::up);
            if (child->anchorMax().x != 0 || child->anchorMax().y != 1) child->SetAnchorMax(Vector2::up);
            if (!(child->sizeDelta().x == cellSize.x && child->sizeDelta().y == cellSize.y)) child->SetSizeDelta(cellSize);
        }
        return;
    }
    RectTransform* self = rectTransform();
    // The clamps below need an upper bound of at least 1, which an empty grid could not give.
    if (!self || n == 0) return;
    Rect r = self->rect();
    int k = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = k;
        // Up to k children fit in one row, so cellsY stays 1; 7 children in 3 columns need 3 rows.
        if (n > cellsX) cellsY = CeilDiv(n, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = k;
        if (n > cellsY) cellsX = CeilDiv(n, cellsY);
    } else {
        cellsX = CellsThatFit(r.width, static_cast<float>(padding.horizontal()), cellSize.x, spacing.x);
        cellsY = CellsThatFit(r.height, static_cast<float>(padding.vertical()), cellSize.y, spacing.y);
    }
    // The corner's number is read as two switches: an odd value mirrors the columns, a value of 2
    // or more mirrors the rows.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = cellsX;
        // Narrows the grid to the cells really used, so alignment works on the visible block. With
        // 3 fixed columns but 2 children, actualX is 2.
        actualX = std::clamp(cellsX, 1, n);
        actualY = std::clamp(cellsY, 1, CeilDiv(n, perMainAxis));
    } else {
        perMainAxis = cellsY;
        actualY = std::clamp(cellsY, 1, n);
        actualX = std::clamp(cellsX, 1, CeilDiv(n, perMainAxis));
    }
    Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y);
    Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < n; ++i) {
        // The remainder runs along the main axis and the quotient counts full lines. With 3 per
        // row, child 5 lands in column 2 of row 1.
        int px = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int py = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Mirrors within the used columns: with 3 in use, column 2 becomes column 0.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChildAlongAxis(m_rectChildren[static_cast<size_t>(i)], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x, 1.0f);
        SetChildAlongAxis(m_rectChildren[static_cast<size_t>(i)], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y, 1.0f);
    }
}

void GridLayoutGroup::Bind(lua::ClassBuilder<GridLayoutGroup>& c) {
    c.Base<LayoutGroup>();
    c.Enum<Corner>("Corner", {{"UpperLeft", Corner::UpperLeft}, {"UpperRight", Corner::UpperRight},
                              {"LowerLeft", Corner::LowerLeft}, {"LowerRight", Corner::LowerRight}});
    c.Enum<Axis>("Axis", {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}});
    c.Enum<Constraint>("Constraint", {{"Flexible", Constraint::Flexible},
                                      {"FixedColumnCount", Constraint::FixedColumnCount},
                                      {"FixedRowCount", Constraint::FixedRowCount}});
    // These settings are bound as plain fields with no setter, so changing one from a script marks
    // nothing dirty here; the next layout pass reads the new value.
    c.Field("startCorner", &GridLayoutGroup::startCorner);
    c.Field("startAxis", &GridLayoutGroup::startAxis);
    c.Field("cellSize", &GridLayoutGroup::cellSize);
    c.Field("spacing", &GridLayoutGroup::spacing);
    c.Field("constraint", &GridLayoutGroup::constraint);
    c.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

} // namespace engine
