#include "gui/renderer.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <memory>
#include <utility>
#include <vector>

#include "gui/form_window.h"
#include "gui/qt_dialogs.h"
#include "platform/beep.h"
#include "toolkit/application.h"

namespace pravec::gui {

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
    }
}

// Qt keeps the window system's input queued while pending events run without user input; this
// holds back user input posted to the event queue as well (input methods and test drivers post
// theirs), and posts it again, in order, once the long operation has let go.
class InputHold : public QObject {
  public:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!isUserInput(event->type()))
            return false;
        held_.emplace_back(receiver, event->clone());
        return true;
    }

    void release() {
        for (auto& [receiver, event] : held_) {
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
        }
        held_.clear();
    }

  private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

// "Let pending messages run": repaints and timers, but no user input.
void processPendingMessages() {
    static InputHold* hold = new InputHold;  // lives as long as the process
    static int depth = 0;
    if (depth++ == 0)
        QCoreApplication::instance()->installEventFilter(hold);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (--depth == 0) {
        QCoreApplication::instance()->removeEventFilter(hold);
        hold->release();
    }
}

void showCursor(toolkit::Cursor cursor) {
    static bool busy = false;
    if (cursor == toolkit::Cursor::Busy && !busy) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        busy = true;
    } else if (cursor == toolkit::Cursor::Default && busy) {
        QGuiApplication::restoreOverrideCursor();
        busy = false;
    }
}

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
    // Qt's own dialogs and widgets (the file dialog's views, menus and buttons) speak Portuguese,
    // from Debian's Qt translations; installed once for the application.
    static QTranslator* const qtTexts = [] {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_",
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(translator);
        return translator;
    }();
    (void)qtTexts;
    app.setDialogs(std::make_shared<QtDialogs>());
    app.setProcessMessagesHook(processPendingMessages);
    app.setCursorHook(showCursor);
    platform::setBeepHandler([] { QApplication::beep(); });
}

std::unique_ptr<QWidget> createWindow(toolkit::Form& form) {
    return std::make_unique<FormWindow>(form);
}

bool saveScreenshot(QWidget& window, const std::filesystem::path& png) {
    return window.grab().save(QString::fromStdString(png.string()), "PNG");
}

}  // namespace pravec::gui
