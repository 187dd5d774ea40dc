// "Histórico (F8)" and "Comparar Lojas (F9)" of the demo tyre at the head store as the renderer
// shows them, written as PNGs into the build folder: the chart of half a year of calculations over
// their table, and the thirteen stores side by side.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QXYSeries>
#include <filesystem>

#include "data/database.h"
#include "demo/demo_installation.h"
#include "gui/form_window.h"
#include "gui/renderer.h"
#include "mainwindow/form_principal.h"
#include "platform/paths.h"
#include "toolkit/application.h"
#include "toolkit/chart.h"
#include "toolkit/keys.h"
#include "toolkit/scripted_dialogs.h"
#include "toolkit/user_input.h"

namespace pravec::gui {
namespace {

TEST(HistoryScreenshot, TheHistoryOfTheDemoTyreAndItsStoresSideBySide) {
    ensureQtApplication();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pravec-history-" + std::to_string(getpid()));
    const demo::Installation installation =
        demo::createInstallation(folder, demo::DemoSize::small(), 1);
    platform::redirectFolders(folder);
    data::Database config;
    config.ReadDatabaseConfig(installation.dbconfig);

    toolkit::Application app;
    auto dialogs = std::make_shared<toolkit::ScriptedDialogs>();
    app.setDialogs(dialogs);
    mainwindow::TFormPrincipal window(app);
    toolkit::UserInput input(window.form());
    window.open("Pravec", config.StorePath(data::kHeadStore), demo::DemoOptions{}.userName, "");
    input.typeInto(window.sheet().eCodigo(), std::to_string(demo::kShowcaseProduct));
    input.pressEnter();
    ASSERT_TRUE(window.state().ProductLoaded);

    const auto shot = [](toolkit::Form& form, const char* png) {
        auto widget = createWindow(form);
        form.show();
        QApplication::processEvents();
        EXPECT_TRUE(saveScreenshot(*widget, PRAVEC_SCREENSHOT_DIR + std::string(png)));
        EXPECT_GT(std::filesystem::file_size(PRAVEC_SCREENSHOT_DIR + std::string(png)), 10000u);
        return widget;
    };
    std::size_t points = 0;
    window.historyCommands().HistoryShown = [&](history::HistoryWindow& w) {
        const toolkit::ChartData& data = w.chart().chart();
        points = data.moments.size();
        auto widget = shot(w.form(), "/history_window.png");
        // The pointer on the oldest calculation's cash price names it; away from the lines,
        // nothing.
        auto* view = widget->findChild<QChartView*>();
        ASSERT_NE(view, nullptr);
        auto* cash = static_cast<QXYSeries*>(view->chart()->series().at(0));
        const QPointF at = view->chart()->mapToPosition(cash->at(0), cash);
        const QPoint pixel = view->mapFromScene(view->chart()->mapToScene(at));
        QTest::mouseMove(view->viewport(), pixel + QPoint(2, 1));
        EXPECT_EQ(QToolTip::text().toStdString(), data.labels.front());
        QTest::mouseMove(view->viewport(), QPoint(3, 3));
        for (int waited = 0; QToolTip::isVisible() && waited < 2000; waited += 50)
            QTest::qWait(50);  // the tip goes after a short delay
        EXPECT_FALSE(QToolTip::isVisible());
    };
    std::size_t stores = 0;
    window.historyCommands().StoresShown = [&](history::StoresWindow& w) {
        stores = w.stores().size();
        shot(w.form(), "/stores_window.png");
    };
    input.pressKey(toolkit::keys::F8);
    EXPECT_GE(points, 12u);  // the demo's half year of calculations
    input.pressKey(toolkit::keys::F9);
    EXPECT_EQ(stores, data::kStores.size());

    platform::redirectFolders(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace pravec::gui
