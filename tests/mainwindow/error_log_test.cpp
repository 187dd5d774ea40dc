/*
 * Lets events of a real main window throw and reads back the log file and the messages shown, then
 * calls LogError directly for the cases the window cannot easily cause. The fixture redirects the
 * application's folders to a temporary one and fixes the clock, so whole records can be compared
 * as text. Both settings are global and are undone after each test. The scripted dialogs answer in
 * place of a user and keep the messages.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "mainwindow/error_log.h"
#include "mainwindow/form_principal.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/temp_folder.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::mainwindow {
namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

class ErrorLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before any event runs, as the log is looked for in the redirected folder and each
        // record carries the fixed moment.
        platform::redirectFolders(folder.path());
        platform::setFixedNow(platform::DateTime{{2026, 12, 22}, 9, 5, 7});
        app.setDialogs(dialogs);
        window.form().setCaption("Cálculo de Preços");
        window.state().Caption = "Cálculo de Preços";
        // Replaces the button's own action, so a click does nothing but throw.
        button.onClick = [](toolkit::Control&) { throw Error("Código inválido"); };
    }
    void TearDown() override {
        platform::redirectFolders(std::nullopt);
        platform::setFixedNow(std::nullopt);
    }

    platform::test::TempFolder folder;
    std::shared_ptr<toolkit::ScriptedDialogs> dialogs =
        std::make_shared<toolkit::ScriptedDialogs>();
    // The order of these members matters: the window is built on the application, and the input
    // and the button refer to the window, so each must be declared after what it uses.
    toolkit::Application app;
    TFormPrincipal window{app};
    toolkit::UserInput input{window.form()};
    toolkit::Control& button = window.form().control("btCalcular");
};

TEST_F(ErrorLogTest, FirstAndLaterRecordsAndTheMessageShown) {
    button.show();
    // The focus starts on another control, so the record can only name btCalcular if the click
    // moved the focus before the error was logged.
    input.focus(window.sheet().control(pricing::Field::eNF));
    input.click(button);  // the button takes the focus
    window.form().setFocus(nullptr);
    // An exception from outside the program's own Error class is logged too, under its own type
    // name, and with no focused control that line stays empty.
    app.dispatch([] { throw std::logic_error("deadline"); });

    const std::string record1 =
        "DATA/HORA............: 22/12/2026 09:05:07\r\n"
        "Tipo de Erro.........: pravec::Error\r\n"
        "Descrição............: Código inválido\r\n"
        "Objeto com foco......: btCalcular\r\n"
        "Módulo...............: Cálculo de Preços\r\n"
        "\r\n";
    const std::string record2 =
        "DATA/HORA............: 22/12/2026 09:05:07\r\n"
        "Tipo de Erro.........: std::logic_error\r\n"
        "Descrição............: deadline\r\n"
        "Objeto com foco......: \r\n"
        "Módulo...............: Cálculo de Preços\r\n"
        "\r\n";
    // A line of 62 equals signs opens a new log; later records are set apart by 62 hyphens
    // instead.
    EXPECT_EQ(readFile(folder.path() / "ZEPHError.log"),
              std::string(62, '=') + "\r\n\r\n" + record1 + "\r\n" + std::string(62, '-') +
                  "\r\n\r\n" + record2);
    EXPECT_EQ(dialogs->messages(),
              (std::vector<std::string>{
                  "Código inválido\r\rPara mais informações fale com o Administrador do Sistema",
                  "deadline\r\rPara mais informações fale com o Administrador do Sistema"}));
}

// An error of the batch window, shown over the main window by "Automático", names the control
// focused in the batch window: here "Abrir", on a file that is no list.
TEST_F(ErrorLogTest, AnErrorOfTheBatchWindowNamesItsFocusedControl) {
    const auto file = folder.path() / "lista.xml";
    writeText(file, "não é uma lista");
    toolkit::Control& automatico = window.form().control("Button5");
    automatico.show();
    // The function runs in place of the batch window's modal loop. Its click raises and logs the
    // error while that window is still open, and Cancel then closes it.
    dialogs->answerModal([&](toolkit::Form& f) {
        dialogs->answerFile(file);
        toolkit::UserInput(f).click(f.control("Button4"));
        return toolkit::ModalResult::Cancel;
    });
    input.click(automatico);

    const std::string log = readFile(folder.path() / "ZEPHError.log");
    EXPECT_NE(log.find("Objeto com foco......: Button4\r\n"), std::string::npos) << log;
    // Once the batch window is gone, an error of the main window's event names its control again
    // (entering the code box at the batch's end disabled the button).
    button.show();
    button.setEnabled(true);
    input.click(button);
    // Only the text added since the first reading is searched, so the batch window's record cannot
    // satisfy the check.
    const std::string later = readFile(folder.path() / "ZEPHError.log").substr(log.size());
    EXPECT_NE(later.find("Objeto com foco......: btCalcular\r\n"), std::string::npos) << later;
}

// A write that fails half-way (here: the process may write no more than a few bytes beyond the
// file's end, as on a disk that fills up) leaves no half record; the next record follows the
// last whole one.
TEST_F(ErrorLogTest, AWriteThatFailsHalfWayLeavesNoHalfRecordAndLineEndsAreCrLf) {
    const auto log = folder.path() / "ZEPHError.log";
    // The description mixes a bare LF, a CR LF and a bare CR; each must come out as exactly one CR
    // LF.
    LogError("primeira linha\nsegunda\r\nterceira\r", "pravec::data::DatabaseError", "eNF",
             "Pravec");
    const std::string first = readFile(log);
    EXPECT_NE(first.find("primeira linha\r\nsegunda\r\nterceira\r\n\r\nObjeto"), std::string::npos)
        << first;
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (first[i] == '\n') {
            ASSERT_TRUE(i > 0 && first[i - 1] == '\r') << "a bare LF at " << i;
        }
    }

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error that LogError has to handle.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // The separator before a second record alone takes 68 bytes (2 for the line end, 62 hyphens, 4
    // for two line ends), so with 40 to spare the write breaks off inside it.
    small.rlim_cur = first.size() + 40;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    LogError("não cabe", "pravec::Error", "", "Pravec");
    // The limit holds for the whole process, so it is lifted before anything else is written.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(readFile(log), first);

    LogError("cabe", "pravec::Error", "", "Pravec");
    const std::string now = readFile(log);
    EXPECT_EQ(now.substr(0, first.size()), first);
    // The new separator must start right where the first record ended, with no remains of the
    // failed write between them.
    EXPECT_EQ(now.substr(first.size(), 68), "\r\n" + std::string(62, '-') + "\r\n\r\n");
    EXPECT_NE(now.find("Descrição............: cabe\r\n"), std::string::npos);
}

// Compares the link's target, which must keep its text: the record may not be written through the
// link.
TEST_F(ErrorLogTest, ASymbolicLinkInItsPlaceIsNotFollowed) {
    const auto target = folder.path() / "outro.txt";
    writeText(target, "alheio");
    std::filesystem::create_symlink(target, folder.path() / "ZEPHError.log");
    LogError("erro", "pravec::Error", "", "Pravec");
    EXPECT_EQ(readFile(target), "alheio");
}

TEST_F(ErrorLogTest, AnUnwritableLogIsSilentAndTheMessageStillShows) {
    // The parent folder is missing as well, so the log cannot be created, and the check below
    // shows that logging does not make the folders itself.
    platform::redirectFolders(folder.path() / "missing" / "folder");
    button.show();
    input.click(button);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing"));
    EXPECT_EQ(dialogs->messages().size(), 1u);
    // The window stays usable after the failed event.
    input.typeInto(window.sheet().control(pricing::Field::eNF), "3");
    EXPECT_EQ(window.sheet().control(pricing::Field::eNF).text(), "3");
}

}  // namespace
}  // namespace pravec::mainwindow
