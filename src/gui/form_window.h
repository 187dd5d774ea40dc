#pragma once
// The windows that show a form: a top-level window for a form shown without waiting, a dialog
// for a modal form. Both put the form's view inside, follow the form's caption and visibility,
// and report activation and closing to the model.
//
// Activation: a form is activated whenever its window becomes the active window, and
// deactivated when the window of another form (a modal form, another window of the plug-in)
// takes over, so that its activation handler runs again on the way back. Message boxes and
// input boxes do not deactivate it, and neither does switching to the host's windows or to
// another program: the activation handler does not run again after every error message or every
// trip to another application.

#include <QDialog>
#include <QWidget>

#include "toolkit/form.h"
#include "toolkit/user_input.h"

namespace pravec::gui {

class FormView;

class FormWindow : public QWidget {
  public:
    explicit FormWindow(toolkit::Form& form);

    FormView& view() const { return *view_; }

  protected:
    bool event(QEvent* event) override;
    // Closing only hides the window; the model's close handler decides what else happens.
    void closeEvent(QCloseEvent* event) override;

  private:
    void follow();

    toolkit::Form& form_;
    toolkit::UserInput input_;
    FormView* view_;
};

class ModalFormDialog : public QDialog {
  public:
    ModalFormDialog(toolkit::Form& form, QWidget* parent);

    FormView& view() const { return *view_; }
    // Shows the form, at its size and without a title bar when it is borderless, and runs until
    // its modal result is set or it is closed, then closes it. A form closed without a result
    // answers Cancel.
    toolkit::ModalResult run();

  protected:
    bool event(QEvent* event) override;
    // Esc and the title bar's close button close the form through the model.
    void reject() override;

  private:
    void follow();
    void endWhenAnswered();

    toolkit::Form& form_;
    toolkit::UserInput input_;
    FormView* view_;
};

}  // namespace pravec::gui
