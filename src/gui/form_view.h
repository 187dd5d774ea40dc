#pragma once
// A widget that mirrors a toolkit form: one child widget per control, at the control's geometry,
// following every change the model reports. User input never edits the widgets directly: keys,
// clicks, choices and focus changes go to the model through toolkit::UserInput, and the model's
// changes come back through its observer. The model owns the focus: no widget takes the Qt focus
// by itself, the view gives it to the widget of the model's focused control.
//
// Several views of one form may exist (a modal dialog over a window of the same form); the
// newest one follows the form, and when it goes the one before it catches up and follows again.

#include <QWidget>
#include <functional>
#include <unordered_map>

#include "toolkit/form.h"
#include "toolkit/user_input.h"

class QKeyEvent;
class QMouseEvent;

namespace pravec::gui {

class FormView : public QWidget {
  public:
    explicit FormView(toolkit::Form& form, QWidget* parent = nullptr);
    ~FormView() override;

    toolkit::Form& form() const { return form_; }
    toolkit::UserInput& input() { return input_; }
    QWidget* widgetOf(const toolkit::Control& c) const;
    // The mark around the focused control, whatever its kind: the style marks the focus of a
    // button or a check box only after a Tab that Qt handled itself, and here the model moves it.
    QWidget* focusFrame() const { return focusFrame_; }

    // Runs after every user event the view passed to the model (a modal dialog checks its form's
    // result there).
    void setAfterEvent(std::function<void()> f) { afterEvent_ = std::move(f); }
    // Runs when the form itself changes (caption, shown, closed); the window follows it there.
    void setFormFollower(std::function<void()> f) { formFollower_ = std::move(f); }

    // Mirrors the whole form again.
    void syncAll();

  protected:
    // The view watches its controls' widgets and the window it sits in.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void observe();
    QWidget* ensureWidget(toolkit::Control& c);
    QWidget* makeWidget(toolkit::Control& c, QWidget* parent);
    void controlChanged(toolkit::Control& c);
    void formChanged();
    void sync(toolkit::Control& c, QWidget* w);
    void place(const toolkit::Control& c, QWidget* w);
    void placeDockedIn(const QObject* host);
    void fitScrollContent(const toolkit::Control& box);
    void paint(const toolkit::Control& c, QWidget* w);
    void syncFocus(const toolkit::Control& c, QWidget* w);
    void selectionFromWidget(toolkit::Control& c);
    bool keyPress(QObject* receiver, toolkit::Control* c, const QKeyEvent& e);
    bool mousePress(toolkit::Control& c, QWidget* w, const QMouseEvent& e);
    bool mouseRelease(toolkit::Control& c, QWidget* w, const QMouseEvent& e);
    void userEvent(const std::function<void()>& event);

    toolkit::Form& form_;
    toolkit::UserInput input_;
    std::unordered_map<const toolkit::Control*, QWidget*> widgets_;
    std::unordered_map<const QObject*, toolkit::Control*> controls_;
    std::function<void()> afterEvent_;
    std::function<void()> formFollower_;
    QWidget* focusFrame_ = nullptr;
    const toolkit::Control* framed_ = nullptr;
};

// A key as the toolkit's key events see it: the key code (0 for a key that means nothing to the
// forms, such as Shift alone), the character it types (0 for none) and the modifiers.
struct KeyStroke {
    int key = 0;
    char32_t ch = 0;
    toolkit::Shift shift = toolkit::Shift::None;
    bool operator==(const KeyStroke&) const = default;
};
KeyStroke translateKey(const QKeyEvent& e);

}  // namespace pravec::gui
