#pragma once
// A widget that mirrors a toolkit form: one child widget per control, at the control's geometry,
// following every change the model reports. User input never edits the widgets directly: keys,
// clicks, choices and focus changes go to the model through toolkit::UserInput, and the model's
// changes come back through its observer.

#include <QWidget>
#include <functional>
#include <unordered_map>

#include "toolkit/form.h"
#include "toolkit/user_input.h"

namespace pravec::gui {

class FormView : public QWidget {
  public:
    explicit FormView(toolkit::Form& form, QWidget* parent = nullptr);
    ~FormView() override;

    toolkit::Form& form() const { return form_; }
    QWidget* widgetOf(const toolkit::Control& c) const;
    // Runs after every user event the view passed to the model (a modal dialog checks its form's
    // result there).
    void setAfterEvent(std::function<void()> f) { afterEvent_ = std::move(f); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* makeWidget(toolkit::Control& c, QWidget* parent);
    void sync(toolkit::Control& c);
    void userEvent(const std::function<void()>& event);

    toolkit::Form& form_;
    toolkit::UserInput input_;
    std::unordered_map<const toolkit::Control*, QWidget*> widgets_;
    std::unordered_map<const QObject*, toolkit::Control*> controls_;
    std::function<void()> afterEvent_;
    bool syncing_ = false;
};

// Translates a Qt key into the toolkit's key code and the character it types (0 for none).
std::pair<int, char32_t> translateKey(int qtKey, const QString& text);

}  // namespace pravec::gui
