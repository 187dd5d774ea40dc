#include "gui/renderer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/form_view.h"
#include "platform/beep.h"
#include "toolkit/application.h"

namespace pravec::gui {

namespace {

QString qtext(const std::string& s) {
    // Message texts break their lines with carriage returns.
    QString t = QString::fromStdString(s);
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}

// The top-level window of a form: follows the form's caption and visibility, reports
// activation and closing to the model.
class FormWindow : public QWidget {
  public:
    explicit FormWindow(toolkit::Form& form) : form_(form), input_(form) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        if (form.borderless())
            setWindowFlag(Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new FormView(form, this);
        view_->setMinimumSize(form.width(), form.height());
        layout->addWidget(view_);
        resize(form.width(), form.height());
        form.setFormObserver([this](toolkit::Form&) { follow(); });
        follow();
    }
    ~FormWindow() override { form_.setFormObserver(nullptr); }

  protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::WindowActivate)
            input_.activateForm();
        if (e->type() == QEvent::WindowDeactivate)
            input_.deactivateForm();
        return QWidget::event(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // Closing only hides the window; the model's close handler decides what else happens.
        e->ignore();
        if (form_.visible())
            input_.closeForm();
    }

  private:
    void follow() {
        setWindowTitle(QString::fromStdString(form_.caption()));
        if (form_.visible() && !isVisible()) {
            if (form_.maximized()) {
                showMaximized();
            } else {
                show();
            }
        } else if (!form_.visible() && isVisible()) {
            hide();
        }
    }

    toolkit::Form& form_;
    toolkit::UserInput input_;
    FormView* view_;
};

class QtDialogs : public toolkit::Dialogs {
  public:
    toolkit::Button message(const std::string& text, toolkit::MessageType type,
                            toolkit::Buttons buttons, const std::string& title) override {
        QMessageBox box;
        box.setText(qtext(text));
        box.setWindowTitle(title.empty() ? QStringLiteral("Pravec") : qtext(title));
        switch (type) {
            case toolkit::MessageType::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case toolkit::MessageType::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case toolkit::MessageType::Error:
                box.setIcon(QMessageBox::Critical);
                break;
            case toolkit::MessageType::Confirmation:
                box.setIcon(QMessageBox::Question);
                break;
        }
        using toolkit::Button;
        std::vector<std::pair<QAbstractButton*, Button>> map;
        auto add = [&](Button b, const char* caption, QMessageBox::ButtonRole role) {
            if (contains(buttons, b))
                map.emplace_back(box.addButton(caption, role), b);
        };
        add(Button::Ok, "OK", QMessageBox::AcceptRole);
        add(Button::Yes, "Sim", QMessageBox::YesRole);
        add(Button::No, "Não", QMessageBox::NoRole);
        add(Button::Cancel, "Cancelar", QMessageBox::RejectRole);
        box.exec();
        for (auto [qbutton, b] : map) {
            if (box.clickedButton() == qbutton)
                return b;
        }
        return contains(buttons, Button::Cancel) ? Button::Cancel : toolkit::defaultAnswer(buttons);
    }

    std::optional<std::string> inputBox(const std::string& title, const std::string& prompt,
                                        const std::string& value) override {
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, qtext(title), qtext(prompt),
                                                   QLineEdit::Normal, qtext(value), &ok);
        if (!ok)
            return std::nullopt;
        return text.toStdString();
    }

    std::optional<std::filesystem::path> openFile(const std::string& title,
                                                  const std::string& filter,
                                                  const std::filesystem::path& folder) override {
        const QString chosen = QFileDialog::getOpenFileName(
            nullptr, qtext(title), QString::fromStdString(folder.string()), qtFilter(filter));
        if (chosen.isEmpty())
            return std::nullopt;
        return std::filesystem::path(chosen.toStdString());
    }

    toolkit::ModalResult showModal(toolkit::Form& form) override {
        QDialog dialog;
        dialog.setWindowTitle(QString::fromStdString(form.caption()));
        auto* layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new FormView(form, &dialog);
        view->setMinimumSize(form.width(), form.height());
        layout->addWidget(view);
        form.setModalResult(toolkit::ModalResult::None);
        view->setAfterEvent([&] {
            if (form.modalResult() != toolkit::ModalResult::None)
                dialog.done(0);
        });
        form.show();
        dialog.exec();
        form.close();
        if (form.modalResult() == toolkit::ModalResult::None) {
            form.setModalResult(toolkit::ModalResult::Cancel);
        }
        return form.modalResult();
    }

  private:
    // "Planilhas|*.xls;*.xlsx|Todos|*.*" -> "Planilhas (*.xls *.xlsx);;Todos (*.*)".
    static QString qtFilter(const std::string& filter) {
        const QStringList parts = QString::fromStdString(filter).split('|');
        QStringList out;
        for (int i = 0; i + 1 < parts.size(); i += 2) {
            QString patterns = parts[i + 1];
            patterns.replace(';', ' ');
            out << parts[i] + " (" + patterns + ")";
        }
        return out.join(";;");
    }
};

}  // namespace

void ensureQtApplication() {
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "pravec";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives as long as the process
}

void attach(toolkit::Application& app) {
    app.setDialogs(std::make_shared<QtDialogs>());
    // Repaint, but deliver no user input while a long operation runs: a click must not start a
    // second save or switch the store in the middle of one.
    app.setProcessMessagesHook(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    platform::setBeepHandler([] { QApplication::beep(); });
    app.setCursorHook([](toolkit::Cursor c) {
        if (c == toolkit::Cursor::Busy) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            while (QGuiApplication::overrideCursor())
                QGuiApplication::restoreOverrideCursor();
        }
    });
}

std::unique_ptr<QWidget> createWindow(toolkit::Form& form) {
    return std::make_unique<FormWindow>(form);
}

bool saveScreenshot(QWidget& window, const std::filesystem::path& png) {
    return window.grab().save(QString::fromStdString(png.string()), "PNG");
}

}  // namespace pravec::gui
