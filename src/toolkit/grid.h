#pragma once
// The data grid of a Grid control: columns over the rows of a source, a current cell, and
// in-place editing that stores a row when the user leaves it. The grid holds no rows of its own:
// it shows what its source holds, and a row's edits wait in the grid until they are stored in
// the source (moving to another row, post()) or forgotten (cancel()). A typed text is checked by
// the source when it is typed: one that does not fit its field (a text that is no number for a
// number field) raises and is not taken, so the user can mend it; one that fits shows as the field
// will hold it ("1.234,50" for "1234,5"). A source that refuses a row's edits when they are stored
// raises too; the edits and the current cell then stay where they were.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/control.h"

namespace pravec::toolkit {

struct GridColumn {
    std::string field;
    std::string title;
    bool visible = true;
    bool readOnly = false;  // a fixed column: shown, never edited
    Alignment alignment = Alignment::Left;
    int width = 64;
};

// The rows a grid shows, by row and field name.
class GridSource {
  public:
    using Edits = std::vector<std::pair<std::string, std::string>>;  // field, typed text

    virtual ~GridSource() = default;
    virtual int rowCount() const = 0;
    virtual std::string cellText(int row, const std::string& field) const = 0;
    // What a cell of the row shows of a text typed into it, as the field will hold it; raises
    // when the text does not fit the field.
    virtual std::string editedText(int /*row*/, const std::string& /*field*/,
                                   const std::string& text) const {
        return text;
    }
    // Stores the edits of a row, all or none: raises when a text does not fit its field.
    virtual void storeRow(int row, const Edits& edits) = 0;
    // The background of a row that stands out; none for the grid's own.
    virtual std::optional<Color> rowColor(int /*row*/) const { return std::nullopt; }
};

class Grid {
  public:
    explicit Grid(Control& control) : control_(control) {}
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    Control& control() const { return control_; }

    void addColumn(GridColumn column);
    const std::vector<GridColumn>& columns() const { return columns_; }
    // The column of that field; raises an Error when there is none.
    const GridColumn& column(std::string_view field) const;
    int columnIndex(std::string_view field) const;  // -1 when there is none
    void setColumnVisible(std::string_view field, bool on);

    void setSource(GridSource* source);
    int rowCount() const { return source_ ? source_->rowCount() : 0; }

    // The current cell; the row is -1 while there are no rows.
    int row() const { return row_; }
    int col() const { return col_; }
    // What a cell shows: the waiting edit where there is one.
    std::string cellText(int row, int col) const;
    std::optional<Color> rowColor(int row) const {
        return source_ ? source_->rowColor(row) : std::nullopt;
    }

    // Moves the current cell. Leaving a row with edits stores them first; when the source
    // refuses them the error goes on and the current cell stays.
    void setCurrent(int row, int col);
    // Moves the current cell by a key, as the user moves it from a cell (also one just typed
    // into): Up and Down to the row above or below in the same column, Enter to the row below,
    // Tab and Shift+Tab to the next or previous shown column. A row that Up, Down or Enter cannot
    // leave (the first or the last) is stored all the same. False for any other key, and for a
    // Tab beyond the last (or first) shown column, which goes on to the form.
    bool moveByKey(int key, Shift shift);
    // The user typed `text` into a cell of the current row; false (nothing changes) for a fixed
    // or hidden column, or while there is no row. A text the source refuses raises and is not
    // taken.
    bool editCell(int col, std::string text);
    bool modified() const { return !edits_.empty(); }
    // Stores the current row's edits in the source.
    void post();
    // Forgets the current row's edits.
    void cancel();
    // The source's rows changed: the current row stays within them; the grid repaints.
    void refresh();

  private:
    void repaint() { control_.repaint(); }

    Control& control_;
    std::vector<GridColumn> columns_;
    GridSource* source_ = nullptr;
    int row_ = -1;
    int col_ = 0;
    struct Edit {
        int col;
        std::string typed;
        std::string shown;
    };
    std::vector<Edit> edits_;  // of the current row
};

// What a user does to a grid, run as an outside event (Application::dispatch): clicking a cell
// (which gives the grid the focus) and typing a cell's text in place.
class GridInput {
  public:
    explicit GridInput(Control& grid) : grid_(grid) {}
    void selectCell(int row, std::string_view field);
    // Selects the cell and types the text into it (the row is stored when the user leaves it).
    void typeCell(int row, std::string_view field, std::string_view text);

  private:
    Control& grid_;
};

}  // namespace pravec::toolkit
