// zeph-host: a stand-in for the ERP client that loads Pravec. It logs in (connection string,
// user name, password), builds its menu from the plug-ins it finds beside its executable (or in
// --plugins DIR), and opens a plug-in when its menu item is picked, as the client does.
//
//   zeph-host [--database STR] [--user NAME] [--password-stdin] [--plugins DIR] [--open NAME]
//
// The password is typed into the login dialog, or read from standard input for scripts; it is
// never a command-line argument.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <iostream>
#include <map>
#include <string>

#include "platform/hoststring.h"
#include "platform/paths.h"
#include "plugin_catalog.h"

namespace {

QMainWindow* mainWindow = nullptr;

struct Login {
    std::string database;
    std::string user;
    std::string password;
};

bool askLogin(Login& login, bool havePassword) {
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
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (havePassword && !login.database.empty() && !login.user.empty())
        return true;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    login = {database->text().toStdString(), user->text().toStdString(),
             password->text().toStdString()};
    return true;
}

}  // namespace

// The plug-ins tell the host that they opened their window.
extern "C" __attribute__((visibility("default"))) void SetLibOpen(std::int32_t libId) {
    if (mainWindow)
        mainWindow->statusBar()->showMessage(QString("Módulo %1 aberto").arg(libId));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Login login;
    std::filesystem::path pluginFolder =
        pravec::platform::folder(pravec::platform::Folder::Executable);
    std::string open;
    bool passwordFromStdin = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--database" && hasValue) {
            login.database = args[++i].toStdString();
        } else if (a == "--user" && hasValue) {
            login.user = args[++i].toStdString();
        } else if (a == "--plugins" && hasValue) {
            pluginFolder = args[++i].toStdString();
        } else if (a == "--open" && hasValue) {
            open = args[++i].toStdString();
        } else if (a == "--password-stdin") {
            passwordFromStdin = true;
        } else {
            std::cerr << "uso: zeph-host [--database STR] [--user NOME] [--password-stdin] "
                         "[--plugins PASTA] [--open MÓDULO]\n";
            return 2;
        }
    }
    if (passwordFromStdin)
        std::getline(std::cin, login.password);
    if (!askLogin(login, passwordFromStdin))
        return 1;

    QMainWindow window;
    mainWindow = &window;
    window.setWindowTitle("ZEPH");
    window.resize(800, 120);
    window.setCentralWidget(new QLabel("  " + QString::fromStdString(login.user) + " em " +
                                       QString::fromStdString(login.database)));
    zeph::PluginCatalog catalog(pluginFolder);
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
                database(login.database), user(login.user), password(login.password), empty("");
            plugin.callProc(caption.c_str(), &window, static_cast<std::int32_t>(i + 1), 0,
                            database.c_str(), user.c_str(), password.c_str(), empty.c_str());
        });
        if (plugin.description == open)
            toOpen = action;
    }
    if (catalog.plugins().empty())
        window.statusBar()->showMessage("Nenhum módulo encontrado");
    window.show();
    if (toOpen)
        QTimer::singleShot(0, toOpen, &QAction::trigger);
    return app.exec();
}
