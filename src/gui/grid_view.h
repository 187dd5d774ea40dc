#pragma once
// The Qt face of a grid control: a table view over the toolkit grid's columns and rows. The view
// asks the model for what it shows (so a list of thousands of rows costs only what is on screen)
// and hands the user's moves and in-place edits back to the model, which stores a row when the
// user leaves it; a move the model refuses puts the view's current cell back.
//
// A typed key opens the cell's editor over the cell's text (the key replaces it). Enter, Up, Down
// and Tab in the editor hand its text to the model first: a text the model refuses keeps the
// editor open on it, once told; one it takes closes the editor, shows as the field holds it, and
// the key moves the grid as it does without an editor (the model's moves). Esc closes the editor
// and forgets its text. Either way the grid keeps the focus.

#include <QWidget>
#include <functional>

#include "toolkit/control.h"

namespace pravec::gui {

// Runs a user event through the view that owns the widget (dispatch, then the after-event hook).
using UserEvent = std::function<void(const std::function<void()>&)>;

// Keys that move a grid through its model (Enter, Up, Down, Tab, Shift+Tab), not its widget.
bool isGridMoveKey(int qtKey);

QWidget* makeGridWidget(toolkit::Control& grid, QWidget* parent, UserEvent userEvent);
// Mirrors the model's columns, rows and current cell into the widget.
void syncGridWidget(toolkit::Control& grid, QWidget* widget);

}  // namespace pravec::gui
