#pragma once
// The Qt renderer: shows toolkit forms as real windows and implements the dialogs with Qt. It is
// thin on purpose: behaviour lives in the control model; this layer mirrors the model into
// widgets at the model's geometry and feeds key presses, clicks and focus changes back into it
// through toolkit::UserInput.

#include <filesystem>
#include <memory>

class QWidget;

namespace pravec::toolkit {
class Application;
class Form;
}  // namespace pravec::toolkit

namespace pravec::gui {

// Makes sure a QApplication exists: the host's when it has one, else one of the plug-in's own.
void ensureQtApplication();

// Connects a toolkit application to Qt: Qt dialogs, the system beep, the busy cursor, and the
// "let pending messages run" hook, which repaints but delivers no user input while a long
// operation runs (so a click cannot start a second save or switch the store mid-way).
void attach(toolkit::Application& app);

// A real top-level window that mirrors the form: it appears when the form is shown
// (borderless and maximised when the form asks for it), hides when the form closes, and follows
// every change of the form's controls. The caller destroys it before the form.
std::unique_ptr<QWidget> createWindow(toolkit::Form& form);

// Renders a window into a PNG file (the window need not be on a screen).
bool saveScreenshot(QWidget& window, const std::filesystem::path& png);

}  // namespace pravec::gui
