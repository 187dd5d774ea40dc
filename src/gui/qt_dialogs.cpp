/*
 * Puts the toolkit's questions to the user through Qt dialogs and menus and translates the answers
 * back into toolkit values. Each call blocks in a nested event loop until the user answers, so
 * timers and other events can run meanwhile. Dialogs are parented to the window found by
 * activeWindow(), which keeps them above it. Where the user can back out of a text, file or menu
 * choice, the result is nullopt, distinct from an empty text or the first item.
 */
#include "gui/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "gui/form_window.h"

namespace pravec::gui {

namespace {

using toolkit::Button;
using toolkit::MessageType;

QString qtext(const std::string& s) {
    // Message texts break their lines with carriage returns.
    QString t = QString::fromStdString(s);
    // The pair must be replaced first; otherwise "a\r\nb" would turn into two line breaks instead
    // of one.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// An open modal dialog wins over the active window, so a new box is stacked on the dialog that
// blocks the others. The result is null when no window of the application is active, and the
// dialogs then open without a parent.
QWidget* activeWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(MessageType type) {
    switch (type) {
        case MessageType::Warning:
            return QMessageBox::Warning;
        case MessageType::Error:
            return QMessageBox::Critical;
        case MessageType::Confirmation:
            return QMessageBox::Question;
        // Information shares the return after the switch, which also covers a value outside the
        // enumeration.
        case MessageType::Information:
            break;
    }
    return QMessageBox::Information;
}

QString titleOf(MessageType type) {
    switch (type) {
        case MessageType::Warning:
            return QStringLiteral("Aviso");
        case MessageType::Error:
            return QStringLiteral("Erro");
        case MessageType::Confirmation:
            return QStringLiteral("Confirmação");
        case MessageType::Information:
            break;
    }
    return QStringLiteral("Informação");
}

}  // namespace

Button QtDialogs::message(const std::string& text, MessageType type, toolkit::Buttons buttons,
                          const std::string& title, Button defaultButton) {
    QMessageBox box(activeWindow());
    // By default Qt guesses the format, and a text containing tags could be rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(qtext(text));
    box.setWindowTitle(title.empty() ? titleOf(type) : qtext(title));
    box.setIcon(iconOf(type));
    // Pairs each button really added with its answer, to translate the clicked button back after
    // exec().
    std::vector<std::pair<QPushButton*, Button>> shown;
    auto add = [&](Button b, const char* caption, QMessageBox::ButtonRole role) {
        if (contains(buttons, b))
            shown.emplace_back(box.addButton(QString::fromUtf8(caption), role), b);
    };
    add(Button::Yes, "Sim", QMessageBox::YesRole);
    add(Button::No, "Não", QMessageBox::NoRole);
    add(Button::Ok, "OK", QMessageBox::AcceptRole);
    add(Button::Cancel, "Cancelar", QMessageBox::RejectRole);
    // Serves twice: it picks the button that Esc presses, and it is the answer when no listed
    // button was clicked.
    const Button onEscape = toolkit::escapeAnswer(buttons);
    for (auto [widget, b] : shown) {
        // Enter presses the default button, which also has the focus: the focused button of a
        // box would otherwise take Enter for itself.
        if (b == defaultButton) {
            box.setDefaultButton(widget);
            widget->setFocus();
        }
        if (b == onEscape)
            box.setEscapeButton(widget);
    }
    box.exec();
    for (auto [widget, b] : shown) {
        if (box.clickedButton() == widget)
            return b;
    }
    // Reached, for instance, when none of the four buttons was requested: Qt then adds an OK
    // button of its own, which is not in the list.
    return onEscape;
}

std::optional<std::string> QtDialogs::inputBox(const std::string& title, const std::string& prompt,
                                               const std::string& value) {
    QInputDialog dialog(activeWindow());
    dialog.setWindowTitle(qtext(title));
    dialog.setLabelText(qtext(prompt));
    dialog.setTextValue(qtext(value));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    // An accepted empty text comes back as an empty string, so callers can tell it from a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

std::optional<std::filesystem::path> QtDialogs::openFile(const std::string& title,
                                                         const std::string& filter,
                                                         const std::filesystem::path& folder) {
    QFileDialog dialog(activeWindow(), qtext(title), QString::fromStdString(folder.string()),
                       qtFileFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Examinar:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Nome do arquivo:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Abrir"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    // The emptiness check protects front() below; in ExistingFile mode the selection holds a
    // single file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

// The dialog lives just for this call while the form belongs to the caller and outlives it. A form
// closed without a result answers Cancel.
toolkit::ModalResult QtDialogs::showModal(toolkit::Form& form) {
    ModalFormDialog dialog(form, activeWindow());
    return dialog.run();
}

std::optional<std::size_t> QtDialogs::popupMenu(const std::vector<std::string>& items,
                                                const toolkit::Control& below) {
    // The control's bottom-left corner in its form, which fills the active window.
    QPoint corner(0, below.height());
    // Adds up the offsets through the parents. A control 25 high at (10, 40) in a panel at (100,
    // 200) gives (0, 25) + (10, 40) + (100, 200) = (110, 265).
    for (const toolkit::Control* c = &below; c; c = c->parent())
        corner += QPoint(c->left(), c->top());
    QWidget* window = activeWindow();
    QMenu menu(window);
    for (const std::string& item : items)
        menu.addAction(qtext(item));
    // Without a window to map from, the corner is used as a screen position. exec() returns null
    // when the menu is dismissed.
    const QAction* chosen = menu.exec(window ? window->mapToGlobal(corner) : corner);
    if (chosen == nullptr)
        return std::nullopt;
    // Every item added exactly one action, in order, so the action's index is the item's index.
    return static_cast<std::size_t>(menu.actions().indexOf(chosen));
}

QString qtFileFilter(std::string_view filter) {
    const QStringList parts =
        QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << parts[i] + " (" + patterns + ")";
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace pravec::gui
