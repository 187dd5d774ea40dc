// zeph-host: a stand-in for the ERP client that loads Pravec. It logs in (connection string,
// user name, password), builds its menu from the plug-ins it finds in its plug-in folder (or in
// --plugins DIR; see defaultPluginFolder), and opens a plug-in when its menu item is picked, as
// the client does. It does nothing else: no data of its own, no settings. Command line:
// options.h. Its own options are read before Qt starts, so --help, --version and --list-plugins
// need no display; Qt's come from the environment.
//
// The password is typed into the login dialog, or read from standard input for scripts; it is
// never a command-line argument, and the host neither prints nor shows it.
//
// SIGINT and SIGTERM end the host as closing its window does: every window and dialog leaves its
// event loop, the plug-ins' windows go with the host's, the databases are detached, and the exit
// status is 128 + the signal. They are blocked in every thread before Qt starts (the database
// engine's threads inherit the mask, so its own handlers, which would only cut the attachments
// and leave the process running, never see them) and taken by one thread that asks the GUI
// thread to quit.

#include <pthread.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "options.h"
#include "platform/hoststring.h"
#include "platform/paths.h"
#include "plugin_catalog.h"
#include "tools/common/help_pages.h"

namespace {

struct Login {
    std::string database;
    std::string user;
    std::string password;
};

// The login dialog; false when the user gives up.
bool askLogin(Login& login) {
    QDialog dialog;
    dialog.setWindowTitle("ZEPH - Login");
    auto* form = new QFormLayout(&dialog);
    auto* database = new QLineEdit(QString::fromStdString(login.database));
    auto* user = new QLineEdit(QString::fromStdString(login.user));
    auto* password = new QLineEdit(QString::fromStdString(login.password));
    password->setEchoMode(QLineEdit::Password);
    database->setMinimumWidth(420);
    form->addRow("Banco de dados", database);
    form->addRow("Usuário", user);
    form->addRow("Senha", password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText("Entrar");
    buttons->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    (login.database.empty() ? database : login.user.empty() ? user : password)->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    login = {database->text().toStdString(), user->text().toStdString(),
             password->text().toStdString()};
    return true;
}

// The host's main window. The host ends when it closes; the plug-ins' windows belong to it and
// go with it.
class HostWindow : public QMainWindow {
  protected:
    void closeEvent(QCloseEvent* event) override {
        QMainWindow::closeEvent(event);
        QCoreApplication::quit();
    }
};

HostWindow* hostWindow = nullptr;

// The signal that ends the host; 0 while none came.
std::atomic<int> endSignal{0};

void blockEndSignals(sigset_t& mask) {
    sigemptyset(&mask);
    sigaddset(&mask, SIGINT);
    sigaddset(&mask, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &mask, nullptr);
}

// Waits for SIGINT or SIGTERM and quits every event loop of the running application. A signal
// that comes before the main loop runs (at the login) is kept queued until it does.
void quitOnEndSignals(const sigset_t& mask) {
    std::thread([mask] {
        int signal = 0;
        if (sigwait(&mask, &signal) != 0)
            return;
        endSignal = signal;
        QMetaObject::invokeMethod(
            qApp, [signal] { QCoreApplication::exit(128 + signal); }, Qt::QueuedConnection);
    }).detach();
}

}  // namespace

// The plug-ins tell the host that they opened their window.
extern "C" __attribute__((visibility("default"))) void SetLibOpen(std::int32_t libId) {
    if (hostWindow)
        hostWindow->statusBar()->showMessage(QString("Módulo %1 aberto").arg(libId));
}

int main(int argc, char** argv) {
    const zeph::ParsedOptions parsed =
        zeph::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "zeph-host: " << parsed.error << '\n'
                  << pravec::tools::usageText(pravec::tools::HostHelp());
        return 2;
    }
    const zeph::Options& options = *parsed.options;
    if (options.help) {
        std::cout << pravec::tools::helpText(pravec::tools::HostHelp());
        return 0;
    }
    if (options.version) {
        std::cout << pravec::tools::versionText("zeph-host");
        return 0;
    }
    // The plug-ins read their dbconfig.ini from the folder the host names for them.
    if (options.config)
        setenv(pravec::platform::kConfigurationVariable,
               std::filesystem::absolute(*options.config).c_str(), 1);
    const std::filesystem::path pluginFolder = options.plugins.value_or(
        zeph::defaultPluginFolder(pravec::platform::folder(pravec::platform::Folder::Executable)));
    if (options.listPlugins) {
        const zeph::PluginCatalog catalog(pluginFolder);
        for (const zeph::Plugin& plugin : catalog.plugins())
            std::cout << plugin.category << '\t' << plugin.description << '\t'
                      << plugin.path.string() << '\n';
        if (catalog.plugins().empty())
            std::cerr << "zeph-host: nenhum módulo em " << pluginFolder.string() << '\n';
        return catalog.plugins().empty() ? 1 : 0;
    }

    sigset_t endSignals;
    blockEndSignals(endSignals);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    quitOnEndSignals(endSignals);
    Login login{options.database, options.user, {}};
    if (options.passwordFromStdin) {
        std::getline(std::cin, login.password);
        if (login.password.ends_with('\r'))
            login.password.pop_back();
    }
    const bool loggedIn =
        options.passwordFromStdin && !login.database.empty() && !login.user.empty();
    if (!loggedIn && !askLogin(login))
        return endSignal != 0 ? 128 + endSignal : 1;

    // Loaded before the window exists and kept after it is gone: the plug-ins' windows live in
    // the plug-ins' code.
    const zeph::PluginCatalog catalog(pluginFolder);

    HostWindow window;
    hostWindow = &window;
    window.setWindowTitle("ZEPH");
    window.resize(800, 120);
    window.setCentralWidget(new QLabel("  " + QString::fromStdString(login.user) + " em " +
                                       QString::fromStdString(login.database)));
    std::map<std::string, QMenu*> menus;
    QAction* toOpen = nullptr;
    for (std::size_t i = 0; i < catalog.plugins().size(); ++i) {
        const zeph::Plugin& plugin = catalog.plugins()[i];
        QMenu*& menu = menus[plugin.category];
        if (!menu)
            menu = window.menuBar()->addMenu(QString::fromStdString(plugin.category));
        QAction* action = menu->addAction(QString::fromStdString(plugin.description));
        QObject::connect(action, &QAction::triggered, &window, [&window, &plugin, &login, i] {
            const pravec::platform::HostString caption(plugin.description),
                database(login.database), user(login.user), password(login.password), empty;
            plugin.callProc(caption.c_str(), static_cast<QObject*>(&window),
                            static_cast<std::int32_t>(i), 0, database.c_str(), user.c_str(),
                            password.c_str(), empty.c_str());
        });
        if (plugin.description == options.open)
            toOpen = action;
    }
    if (catalog.plugins().empty())
        window.statusBar()->showMessage("Nenhum módulo encontrado");
    if (!options.open.empty() && !toOpen) {
        std::cerr << "zeph-host: módulo não encontrado: " << options.open << '\n';
        window.statusBar()->showMessage(
            QString("Módulo não encontrado: %1").arg(QString::fromStdString(options.open)));
    }
    window.show();
    if (toOpen)
        QTimer::singleShot(0, toOpen, &QAction::trigger);
    const int result = app.exec();
    hostWindow = nullptr;
    return result;
}
