// pravec-sheet: the main window without a display. Opens the window on an installation, runs the
// session's steps in order as a clerk would (choose a store, type a code and press Enter, type
// into fields, click, press keys, answer dialogs; see tools/sheet/session.h), and prints the
// window as one JSON object on standard output (tools/sheet/sheet_report.h), also when a step
// ended in an error. Dialogs are printed to standard error with the answer they got.
//
// The password is asked on the terminal without echo, or read from the first line of standard
// input with --password-stdin; it is never an argument.
//
// Exit status: 0 when the steps ran and no error was shown; 1 when the installation could not be
// opened, an error was shown (an error box such as "Código não encontrado", or an error the
// window's handler reported, such as an unreachable support database) or a step could not be
// done; 2 for refused arguments, each with its reason. SIGINT and SIGTERM end the program at
// once (status 128 + the signal), giving the terminal its echo back at the password prompt.

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/database.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "toolkit/scripted_dialogs.h"
#include "tools/sheet/session.h"
#include "tools/sheet/sheet_report.h"

namespace {

using namespace pravec;

const char* const kUsage =
    "uso: pravec-sheet (--folder PASTA | --database CONEXAO) --user NOME [--password-stdin]\n"
    "                  [PASSOS...]\n"
    "  --folder PASTA       uma instalação: PASTA tem o dbconfig.ini, cuja entrada VORTA é aberta\n"
    "  --database CONEXAO   um texto de conexão (o caminho de um arquivo, ou host:caminho)\n"
    "  --user NOME          o usuário da conexão\n"
    "  --password-stdin     lê a senha da primeira linha da entrada padrão em vez de pedi-la no\n"
    "                       terminal\n"
    "Passos, feitos na ordem dada, como um balconista os faria:\n"
    "  --store LOJA         escolhe a loja (VORTA, KARVEL, LUNDRÁ, ...)\n"
    "  --code N             digita o código do produto e tecla Enter: o produto carrega\n"
    "  --type CONTROLE=TEXTO  foca o controle, digita o texto tecla a tecla e tecla Enter\n"
    "  --click CONTROLE     clica no controle\n"
    "  --key TECLA          F5, F6, Esc, Enter, Backspace ou Tab no controle com o foco\n"
    "  --answer RESPOSTA    yes, no, ok ou cancel: a resposta do próximo diálogo; sem resposta\n"
    "                       um diálogo fica com o seu botão padrão\n";

// The terminal whose echo the password prompt switched off, for the signal thread to restore.
std::atomic<int> quietTerminal{-1};
termios savedTerminal{};

// SIGINT and SIGTERM are blocked in every thread (the database client's threads inherit the
// mask, so its own handlers never see them) and taken by one thread that ends the program.
void endOnSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0)
            return;
        if (const int fd = quietTerminal.load(); fd >= 0)
            tcsetattr(fd, TCSANOW, &savedTerminal);
        const char* const message = "\npravec-sheet: interrompido\n";
        [[maybe_unused]] const auto written = write(STDERR_FILENO, message, std::strlen(message));
        _exit(128 + signal);
    }).detach();
}

int usage(const std::string& problem) {
    std::cerr << "pravec-sheet: " << problem << '\n' << kUsage;
    return 2;
}

// Reads the password; nullopt, with the reason on standard error, when there is none to read.
std::optional<std::string> readPassword(bool fromStdin) {
    std::string password;
    if (fromStdin) {
        if (!std::getline(std::cin, password)) {
            std::cerr << "pravec-sheet: a entrada padrão terminou sem nenhuma linha: "
                         "--password-stdin lê a senha da primeira linha (uma linha vazia é uma "
                         "senha vazia)\n";
            return std::nullopt;
        }
    } else {
        std::FILE* tty = std::fopen("/dev/tty", "r+");
        if (tty == nullptr) {
            std::cerr << "pravec-sheet: não há terminal onde pedir a senha; dê-a com "
                         "--password-stdin\n";
            return std::nullopt;
        }
        const int fd = fileno(tty);
        const bool terminal = tcgetattr(fd, &savedTerminal) == 0;
        if (terminal) {
            termios quiet = savedTerminal;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            quietTerminal = fd;
            tcsetattr(fd, TCSAFLUSH, &quiet);
        }
        std::fputs("Senha: ", tty);
        std::fflush(tty);
        int c;
        while ((c = std::fgetc(tty)) != EOF && c != '\n')
            password.push_back(static_cast<char>(c));
        if (terminal) {
            tcsetattr(fd, TCSAFLUSH, &savedTerminal);
            quietTerminal = -1;
        }
        std::fputs("\n", tty);
        std::fclose(tty);
    }
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}

// Overwrites the password's characters before the text goes.
void forget(std::string& secret) {
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

int run(const tools::SheetOptions& options) {
    std::string databaseName;
    if (options.folder) {
        const std::filesystem::path folder = *options.folder;
        const auto ini = folder / "dbconfig.ini";
        std::error_code ec;
        if (!std::filesystem::exists(ini, ec)) {
            std::cerr << "pravec-sheet: " << ini.string() << " não existe\n";
            return 1;
        }
        platform::redirectFolders(folder);
        data::Database config;
        try {
            config.ReadDatabaseConfig(ini);
        } catch (const std::exception& e) {
            std::cerr << "pravec-sheet: " << e.what() << '\n';
            return 1;
        }
        databaseName = config.StorePath(data::kHeadStore);
    } else {
        databaseName = *options.database;
    }

    std::optional<std::string> password = readPassword(options.passwordStdin);
    if (!password)
        return 1;

    toolkit::Application app;
    auto dialogs = std::make_shared<toolkit::ConsoleDialogs>();
    app.setDialogs(dialogs);
    mainwindow::TFormPrincipal window(app);
    tools::Session session(window, *dialogs);
    if (const std::string why = session.check(options.steps); !why.empty()) {
        forget(*password);
        return usage(why);
    }
    // Every error the window's handler reports is an error shown.
    std::size_t errorsHandled = 0;
    app.setErrorHandler(
        [&](const std::exception& e) {
            ++errorsHandled;
            window.HandleError(e);
        },
        &window);

    try {
        window.open("Pravec", databaseName, *options.user, *password);
    } catch (const std::exception& e) {
        forget(*password);
        std::cerr << "pravec-sheet: " << e.what() << '\n';
        return 1;
    }
    forget(*password);

    const bool done = session.run(options.steps, std::cerr);
    std::cout << tools::SheetReport(window, dialogs->messages()) << std::flush;
    const auto& shown = dialogs->shown();
    const bool errorBox = std::any_of(shown.begin(), shown.end(), [](const auto& d) {
        return d.kind == toolkit::DialogKind::Message && d.type == toolkit::MessageType::Error;
    });
    toolkit::UserInput(window.form()).closeForm();
    app.removeErrorHandler(&window);
    return done && !errorBox && errorsHandled == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    endOnSignals();
    const tools::ParsedArguments parsed =
        tools::parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.refusal.empty())
        return usage(parsed.refusal);
    if (parsed.options.help) {
        std::cout << kUsage;
        return 0;
    }
    return run(parsed.options);
}
