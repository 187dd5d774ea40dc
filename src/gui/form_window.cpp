#include "gui/form_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QVBoxLayout>

#include "gui/form_view.h"
#include "toolkit/application.h"

namespace pravec::gui {

namespace {

// Marks the windows that show a form, to tell them from message boxes and the host's windows.
constexpr char kFormWindow[] = "pravecFormWindow";

FormView* embedView(toolkit::Form& form, QWidget& window) {
    window.setProperty(kFormWindow, true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new FormView(form, &window);
    layout->addWidget(view);
    // Keys that reach the window itself (no control has the focus) are the form's too.
    window.installEventFilter(view);
    window.setWindowTitle(QString::fromStdString(form.caption()));
    window.resize(form.width(), form.height());
    return view;
}

void followActivation(QWidget& window, const QEvent& event, toolkit::UserInput& input) {
    if (event.type() == QEvent::WindowActivate) {
        input.activateForm();
    } else if (event.type() == QEvent::WindowDeactivate) {
        // Another program, the host's windows or another form take over; a message box or an
        // input or file dialog of the program does not, so that closing it does not run the
        // activation again (an error shown by the activation handler would come back forever).
        QWidget* now = QApplication::activeWindow();
        const bool ownDialog = qobject_cast<QDialog*>(now) && !now->property(kFormWindow).toBool();
        if (now != &window && !ownDialog)
            input.deactivateForm();
    }
}

}  // namespace

FormWindow::FormWindow(toolkit::Form& form)
    : form_(form), input_(form), view_(embedView(form, *this)) {
    view_->setFormFollower([this] { follow(); });
    follow();
}

bool FormWindow::event(QEvent* event) {
    followActivation(*this, *event, input_);
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (form_.visible())
        input_.closeForm();
}

void FormWindow::follow() {
    setWindowTitle(QString::fromStdString(form_.caption()));
    if (form_.visible() && isHidden()) {
        setWindowFlag(Qt::FramelessWindowHint, form_.borderless());
        if (form_.maximized()) {
            showMaximized();
        } else {
            const toolkit::Rect& r = form_.geometry();
            resize(r.width, r.height);
            if (r.left != 0 || r.top != 0)
                move(r.left, r.top);
            show();
        }
        raise();
        activateWindow();
    } else if (!form_.visible() && !isHidden()) {
        hide();
    }
}

ModalFormDialog::ModalFormDialog(toolkit::Form& form, QWidget* parent)
    : QDialog(parent), form_(form), input_(form), view_(embedView(form, *this)) {
    // A title bar without buttons; Qt centres a dialog on its parent.
    if (form.dialogFrame())
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    view_->setFormFollower([this] { follow(); });
    view_->setAfterEvent([this] { endWhenAnswered(); });
}

toolkit::ModalResult ModalFormDialog::run() {
    toolkit::Application& app = form_.application();
    // A dialog has the form's fixed size; a borderless form has no title bar.
    setFixedSize(form_.width(), form_.height());
    setWindowFlag(Qt::FramelessWindowHint, form_.borderless());
    form_.setModalResult(toolkit::ModalResult::None);
    app.dispatch([this] { form_.show(); }, &form_);
    if (form_.visible() && form_.modalResult() == toolkit::ModalResult::None)
        exec();
    if (form_.visible())
        app.dispatch([this] { form_.close(); }, &form_);
    if (form_.modalResult() == toolkit::ModalResult::None)
        form_.setModalResult(toolkit::ModalResult::Cancel);
    return form_.modalResult();
}

bool ModalFormDialog::event(QEvent* event) {
    followActivation(*this, *event, input_);
    if (event->type() == QEvent::WindowActivate)
        endWhenAnswered();
    return QDialog::event(event);
}

void ModalFormDialog::reject() {
    if (form_.visible())
        input_.closeForm();
}

void ModalFormDialog::follow() {
    setWindowTitle(QString::fromStdString(form_.caption()));
    if (!form_.visible() && isVisible())
        QDialog::done(QDialog::Rejected);
}

void ModalFormDialog::endWhenAnswered() {
    if (form_.modalResult() != toolkit::ModalResult::None && isVisible())
        QDialog::done(QDialog::Accepted);
}

}  // namespace pravec::gui
