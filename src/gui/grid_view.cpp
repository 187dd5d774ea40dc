/*
 * Shows a toolkit grid in a Qt table view and carries the user's moves and edits back to it. The
 * toolkit grid stays the source of truth: cell texts, colours and titles are read from it on
 * demand, while the Qt model caches just the row and column counts it has announced. Changes
 * travel outward through follow(), which updates those counts and then the current cell. User
 * actions travel inward through the UserEvent callback, which must run its argument before
 * returning, since results are read right after it.
 */
#include "gui/grid_view.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "gui/alignment.h"
#include "toolkit/form.h"
#include "toolkit/grid.h"

namespace pravec::gui {

namespace {

using toolkit::Grid;

// Adapts the grid to Qt's model interface. Qt needs every change of the counts bracketed by begin
// and end calls, so rowCount() and columnCount() answer from the cached numbers and not from the
// grid, which may already have changed.
class GridModel : public QAbstractTableModel {
  public:
    GridModel(Grid& grid, UserEvent userEvent, QObject* parent)
        : QAbstractTableModel(parent), grid_(grid), userEvent_(std::move(userEvent)) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : columns_;
    }
    // Display and edit roles share one text, so an editor opens with exactly what the cell shows.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromStdString(grid_.cellText(index.row(), index.column()));
        if (role == Qt::BackgroundRole) {
            if (const auto c = grid_.rowColor(index.row()))
                return QColor(QRgb(*c));
            return {};
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(qtAlignment(column(index.column()).alignment));
        return {};
    }
    // Vertical headers fall through to the base class, which numbers the rows from 1.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < columns_)
            return QString::fromStdString(column(section).title);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // A cell is editable when neither its column nor the whole control is read-only.
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!column(index.column()).readOnly && !grid_.control().readOnly())
            f |= Qt::ItemIsEditable;
        return f;
    }
    // Returns whether the grid accepted the text, which the delegate uses to decide if the editor
    // may close. No dataChanged is emitted here; the repaint comes with the next follow().
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole)
            return false;
        bool taken = false;
        userEvent_([&] {
            // Editing applies to the grid's current row, so the move comes first. If the grid
            // refuses to leave its old row, the row check keeps the text from landing in the wrong
            // one and the edit counts as refused.
            grid_.setCurrent(index.row(), index.column());
            if (grid_.row() == index.row())
                taken = grid_.editCell(index.column(), value.toString().toStdString());
        });
        return taken;
    }

    // Follows the model: new columns reset the view (true then), rows come and go as rows (so
    // the view keeps its column widths and where it was scrolled to), new values repaint it.
    bool follow() {
        const int rows = grid_.rowCount();
        const int columns = static_cast<int>(grid_.columns().size());
        if (columns != columns_) {
            beginResetModel();
            rows_ = rows;
            columns_ = columns;
            endResetModel();
            return true;
        }
        // Rows are added or removed at the end, whichever record really changed: going from 3 rows
        // to 5 announces rows 3 to 4 as inserted. The dataChanged below then refreshes the cells
        // whose contents shifted.
        if (rows > rows_) {
            beginInsertRows({}, rows_, rows - 1);
            rows_ = rows;
            endInsertRows();
        } else if (rows < rows_) {
            beginRemoveRows({}, rows, rows_ - 1);
            rows_ = rows;
            endRemoveRows();
        }
        // Without rows or columns index(0, 0) would be invalid, so an empty grid announces
        // nothing.
        if (rows > 0 && columns > 0)
            emit dataChanged(index(0, 0), index(rows - 1, columns - 1));
        return false;
    }

  private:
    const toolkit::GridColumn& column(int i) const {
        return grid_.columns()[static_cast<std::size_t>(i)];
    }

    Grid& grid_;
    UserEvent userEvent_;
    // The counts last announced to Qt. Change them only between the matching begin and end calls
    // in follow().
    int rows_ = 0;
    int columns_ = 0;
};

// The cell editor's keys and focus, see the header.
class CellDelegate : public QStyledItemDelegate {
  public:
    explicit CellDelegate(QAbstractItemView& view) : QStyledItemDelegate(&view), view_(view) {}

    // Reads the editor's user property, as Qt's delegate does, but keeps the result of setData(),
    // which the base class discards. The method is const in Qt's interface, hence the mutable
    // taken_.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QByteArray property = editor->metaObject()->userProperty().name();
        taken_ = model->setData(index, editor->property(property), Qt::EditRole);
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (!editor)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (!isGridMoveKey(key.key()))
                return QStyledItemDelegate::eventFilter(object, event);
            // Commits before closing. On a refusal the key is swallowed, so the editor stays open
            // on the same cell with its text.
            setModelData(editor, view_.model(), view_.currentIndex());
            if (!taken_)
                return true;
            // The editor must be closed before the key is sent on: while the view is in its
            // editing state, GridWidget::follow() does not move the current cell. sendEvent()
            // delivers at once and passes through the view's event filters, like a typed key.
            emit closeEditor(editor, NoHint);
            QKeyEvent moved(key.type(), key.key(), key.modifiers(), key.text());
            QCoreApplication::sendEvent(&view_, &moved);
            return true;
        }
        // A message box over the window (the one telling a refused text) or another program takes
        // the focus from the editor: the editor waits for the user to come back to it.
        if (event->type() == QEvent::FocusOut && !editor->isActiveWindow())
            return false;
        // The remaining events keep Qt's handling: Esc closes without committing, and losing the
        // focus inside the active window commits and closes.
        return QStyledItemDelegate::eventFilter(object, event);
    }

  private:
    QAbstractItemView& view_;
    mutable bool taken_ = false;
};

class GridWidget : public QTableView {
  public:
    GridWidget(toolkit::Control& control, QWidget* parent, UserEvent userEvent)
        : QTableView(parent),
          control_(control),
          model_(new GridModel(control.grid(), userEvent, this)),
          userEvent_(std::move(userEvent)) {
        setModel(model_);
        setItemDelegate(new CellDelegate(*this));
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
        verticalHeader()->setDefaultSectionSize(20);
        // Has to come after setModel(), which gives the view a new selection model; a connection
        // made earlier would listen to the old one.
        connectCurrent();
    }

    void follow() {
        const Grid& grid = control_.grid();
        // Raised before the model follows, because a reset or removed rows can already change Qt's
        // current cell, and that must not be reported as a user's move.
        following_ = true;
        const bool newColumns = model_->follow();
        for (std::size_t i = 0; i < grid.columns().size(); ++i) {
            const auto& c = grid.columns()[i];
            const int col = static_cast<int>(i);
            if (isColumnHidden(col) == c.visible)
                setColumnHidden(col, !c.visible);
            // At least as wide as its title, as the header shows it at the window's font.
            if (newColumns)
                setColumnWidth(col, std::max(c.width, horizontalHeader()->sectionSizeHint(col)));
        }
        // A grid position outside the announced cells gives an invalid index and leaves the view's
        // current cell alone. An open editor also holds the cell in place, as a commit can bring a
        // sync here before the editor closes.
        const QModelIndex current = model_->index(grid.row(), grid.col());
        if (current.isValid() && currentIndex() != current && state() != EditingState)
            setCurrentIndex(current);
        following_ = false;
    }

  protected:
    // The model gives the focus, so the view takes none of its own (Qt's view then leaves the
    // focus nowhere when an editor closes): the grid takes it back from its closed editor.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        QTableView::closeEditor(editor, hint);
        // If the focus has gone to another control in the meantime, the grid must not pull it
        // back.
        if (control_.focused())
            setFocus(Qt::OtherFocusReason);
    }

    // A click into the grid gives it the focus, also on the cell that is current already.
    void mousePressEvent(QMouseEvent* event) override {
        // The focus is settled in the model before Qt handles the click, which may then change the
        // current cell and start a second user event.
        userEvent_([this] {
            if (!control_.focused() && control_.canFocus())
                control_.form().setFocus(&control_);
        });
        QTableView::mousePressEvent(event);
    }

  private:
    // Reports the user's moves to the grid: focus first, then the new position. If the view went
    // to row 5 but the grid stays on row 2, the closing follow() sets the view back to row 2, with
    // following_ raised so that this correction is not reported in turn.
    void connectCurrent() {
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& now, const QModelIndex&) {
                    if (following_ || !now.isValid())
                        return;
                    userEvent_([&] {
                        toolkit::Form& form = control_.form();
                        if (!control_.focused() && control_.canFocus())
                            form.setFocus(&control_);
                        control_.grid().setCurrent(now.row(), now.column());
                    });
                    // The model may have refused the move.
                    follow();
                });
    }

    toolkit::Control& control_;
    // Must stay declared before userEvent_: members are initialised in this order, and the
    // constructor copies the callback for the model before moving it into userEvent_.
    GridModel* model_;
    UserEvent userEvent_;
    bool following_ = false;
};

}  // namespace

// Left and Right are absent, so in an open editor they still move the text cursor. Qt reports
// Shift+Tab as Key_Backtab.
bool isGridMoveKey(int qtKey) {
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Up ||
           qtKey == Qt::Key_Down || qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab;
}

QWidget* makeGridWidget(toolkit::Control& grid, QWidget* parent, UserEvent userEvent) {
    return new GridWidget(grid, parent, std::move(userEvent));
}

// The widget must come from makeGridWidget(), since the cast is unchecked. The control argument is
// unused because the widget keeps its own reference.
void syncGridWidget(toolkit::Control&, QWidget* widget) {
    static_cast<GridWidget*>(widget)->follow();
}

}  // namespace pravec::gui
