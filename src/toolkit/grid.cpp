/*
 * Keeps a grid's current cell and the waiting edits of its current row, over rows that stay in the
 * source. Typed text enters through editCell, shows through cellText and reaches the source
 * through post, which setCurrent calls before it changes rows. The edits carry a column but no
 * row: they belong to row_, so code that changes row_ must store or drop them first. GridInput
 * drives these calls as events dispatched by the application.
 */
#include "toolkit/grid.h"

#include <algorithm>

#include "platform/error.h"
#include "toolkit/application.h"
#include "toolkit/form.h"

namespace pravec::toolkit {

void Grid::addColumn(GridColumn column) {
    columns_.push_back(std::move(column));
    repaint();
}

int Grid::columnIndex(std::string_view field) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].field == field)
            return static_cast<int>(i);
    }
    return -1;
}

const GridColumn& Grid::column(std::string_view field) const {
    const int i = columnIndex(field);
    if (i < 0)
        throw Error("A grade " + control_.name() + " não tem a coluna " + std::string(field));
    return columns_[static_cast<std::size_t>(i)];
}

void Grid::setColumnVisible(std::string_view field, bool on) {
    const int i = columnIndex(field);
    if (i < 0 || columns_[static_cast<std::size_t>(i)].visible == on)
        return;
    columns_[static_cast<std::size_t>(i)].visible = on;
    repaint();
}

void Grid::setSource(GridSource* source) {
    // Waiting edits belong to the old source's rows and are dropped unstored; a caller that wants
    // them kept calls post() first.
    edits_.clear();
    source_ = source;
    row_ = rowCount() > 0 ? 0 : -1;
    repaint();
}

std::string Grid::cellText(int row, int col) const {
    if (!source_ || col < 0 || col >= static_cast<int>(columns_.size()) || row < 0 ||
        row >= rowCount())
        return {};
    if (row == row_) {
        for (const Edit& e : edits_) {
            if (e.col == col)
                return e.shown;
        }
    }
    return source_->cellText(row, columns_[static_cast<std::size_t>(col)].field);
}

void Grid::setCurrent(int row, int col) {
    const int rows = rowCount();
    row = rows == 0 ? -1 : std::clamp(row, 0, rows - 1);
    // An unknown field arrives as -1 and becomes column 0. The inner max keeps the upper bound at
    // 0 when there are no columns, since clamp needs a range that is not reversed.
    col = std::clamp(col, 0, std::max(0, static_cast<int>(columns_.size()) - 1));
    // Must come before row_ changes, because post() stores under row_. If the source raises,
    // neither row_ nor col_ has moved.
    if (row != row_)
        post();
    if (row == row_ && col == col_)
        return;
    row_ = row;
    col_ = col;
    repaint();
}

bool Grid::moveByKey(int key, Shift shift) {
    if (row_ < 0)
        return false;
    if (key == keys::Up || key == keys::Down || key == keys::Enter) {
        const int row = key == keys::Up ? row_ - 1 : row_ + 1;
        if (row < 0 || row >= rowCount()) {
            post();
        } else {
            setCurrent(row, col_);
        }
        return true;
    }
    if (key != keys::Tab)
        return false;
    const int step = has(shift, Shift::Shift) ? -1 : 1;
    // Hidden columns are stepped over: with column 1 hidden, Tab goes from 0 to 2.
    for (int col = col_ + step; col >= 0 && col < static_cast<int>(columns_.size()); col += step) {
        if (columns_[static_cast<std::size_t>(col)].visible) {
            setCurrent(row_, col);
            return true;
        }
    }
    return false;
}

bool Grid::editCell(int col, std::string text) {
    if (row_ < 0 || col < 0 || col >= static_cast<int>(columns_.size()))
        return false;
    const GridColumn& column = columns_[static_cast<std::size_t>(col)];
    if (column.readOnly || !column.visible || control_.readOnly())
        return false;
    // Asked before anything changes, so a raise leaves the cell and earlier edits as they were.
    // The source needs no null check: row_ is 0 or more just when a source had rows.
    std::string shown = source_->editedText(row_, column.field, text);
    col_ = col;
    auto it =
        std::find_if(edits_.begin(), edits_.end(), [&](const Edit& e) { return e.col == col; });
    // Typing again into a column replaces its edit, so post() sends one entry per column.
    if (it != edits_.end()) {
        it->typed = std::move(text);
        it->shown = std::move(shown);
    } else {
        edits_.push_back({col, std::move(text), std::move(shown)});
    }
    repaint();
    return true;
}

void Grid::post() {
    if (edits_.empty() || !source_)
        return;
    GridSource::Edits edits;
    // The source gets the text as typed, not the form shown in the cell.
    for (const Edit& e : edits_)
        edits.emplace_back(columns_[static_cast<std::size_t>(e.col)].field, e.typed);
    source_->storeRow(row_, edits);
    // Reached once the source has taken the row; a raise above keeps the edits waiting.
    edits_.clear();
    repaint();
}

void Grid::cancel() {
    if (edits_.empty())
        return;
    edits_.clear();
    repaint();
}

void Grid::refresh() {
    edits_.clear();
    const int rows = rowCount();
    // Row 5 becomes 2 when three rows are left, and -1 becomes 0 when rows appear.
    row_ = rows == 0 ? -1 : std::clamp(row_ < 0 ? 0 : row_, 0, rows - 1);
    repaint();
}

void GridInput::selectCell(int row, std::string_view field) {
    Form& form = grid_.form();
    form.application().dispatch(
        [&] {
            // The focus moves first, so the exit handlers of the control being left run before the
            // current cell changes.
            if (grid_.canFocus())
                form.setFocus(&grid_);
            Grid& g = grid_.grid();
            g.setCurrent(row, g.columnIndex(field));
        },
        &form);
}

void GridInput::typeCell(int row, std::string_view field, std::string_view text) {
    selectCell(row, field);
    grid_.form().application().dispatch(
        [&] {
            Grid& g = grid_.grid();
            // The selection may have ended on another row: asking for row 9 of five lands on 4,
            // and the text is then dropped instead of going into the wrong row.
            if (g.row() == row)
                g.editCell(g.columnIndex(field), std::string(text));
        },
        &grid_.form());
}

}  // namespace pravec::toolkit
