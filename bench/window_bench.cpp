// The window's whole commands, as a user runs them: from the key to the form
// filled (the toolbar prologue included), and start-up to the first frame,
// each against its bare reference in the same iterations. Time is the
// window's; bare_ns and ratio (window / bare) are the counters.

#include "forms/frm_application.h"
#include "forms/frm_application_texts.h"
#include "forms/global_state.h"
#include "forms/image_list.h"
#include "store/connection.h"
#include "store/deployment_settings.h"
#include "settings_db/sample_rows.h"
#include "store/settings_file.h"
#include "store/sqlite_handles.h"
#include "support/fake_message_boxes.h"
#include "support/window_harness.h"

#include "bench_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace quorlan {
namespace {

using bench::OpenBare;
using bench::Prepare;
using bench::TimeAgainstBare;

// Steps a bare statement once, copying every column out as the form needs it.
void BareStep(sqlite3_stmt* statement, qint64 parameter)
{
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, parameter);
    if (sqlite3_step(statement) != SQLITE_ROW)
        return;
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
        const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
        QString text = QString::fromUtf16(units, sqlite3_column_bytes16(statement, column) / 2);
        benchmark::DoNotOptimize(text);
    }
}

void BareRun(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A program folder with a settings file of a given size, made once per
// process, and the window on it, shown, with fakes answering its boxes.
struct Scene : test_support::WindowHarness {
    qint64 rows = 0;
    SqliteDatabase bare;
};

// Emptied before the application goes: the windows need it to close.
std::map<qint64, std::unique_ptr<Scene>> scenes;

Scene& SceneOf(qint64 rows)
{
    auto& scene = scenes[rows];
    if (scene)
        return *scene;
    scene = std::make_unique<Scene>();
    if (!scene->MakeProgramFolder())
        throw std::runtime_error("cannot make the program folder");
    scene->rows = rows;
    {
        Connection connection;
        connection.Open(scene->databasePath, scene->settings.DatabasePassword, scene->settings.BusyTimeoutMs);
        InsertSampleRows(connection, rows, scene->settings.PasswordKey);
    }
    scene->boxes.yesNoDefault = MsgAnswer::Yes;
    scene->Start();
    scene->bare = OpenBare(scene->databasePath, scene->settings.DatabasePassword);
    return *scene;
}

// The scene's window shown and active, its focus in a box, as the keys need.
Scene& ActiveScene(qint64 rows)
{
    Scene& scene = SceneOf(rows);
    if (!scene.Activate())
        throw std::runtime_error("the window is not active");
    scene.window->txtServer_Name->setFocus(Qt::TabFocusReason);
    return scene;
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Back and forth between two rows in the middle: every press moves.
void Navigate(benchmark::State& state, Qt::Key key)
{
    Scene& scene = ActiveScene(state.range(0));
    const qint64 middle = scene.rows / 2 + 1;
    const SqliteStatement previous =
        Prepare(scene.bare.get(), "SELECT * FROM Config WHERE Id < ?1 ORDER BY Id DESC LIMIT 1");
    const SqliteStatement next = Prepare(scene.bare.get(), "SELECT * FROM Config WHERE Id > ?1 ORDER BY Id LIMIT 1");
    const bool backwards = key == Qt::Key_F4;
    TimeAgainstBare(
        state,
        [&](int) {
            // Put where the key moves from, outside the timing of the bare half.
            scene.window->txtId->setText(QString::number(backwards ? middle + 1 : middle - 1));
            Press(key);
        },
        [&](int) { BareStep(backwards ? previous.get() : next.get(), backwards ? middle + 1 : middle - 1); });
}

void BM_KeyPrevious(benchmark::State& state)
{
    Navigate(state, Qt::Key_F4);
}
void BM_KeyNext(benchmark::State& state)
{
    Navigate(state, Qt::Key_F5);
}

void BM_KeyNew(benchmark::State& state)
{
    Scene& scene = ActiveScene(state.range(0));
    const SqliteStatement highest = Prepare(scene.bare.get(), "SELECT max(Id) AS T FROM Config WHERE ?1 = ?1");
    TimeAgainstBare(
        state, [&](int) { Press(Qt::Key_F2); }, [&](int) { BareStep(highest.get(), 0); });
    // Back to a stored row for the commands that follow.
    Press(Qt::Key_F4);
}

// Saves the shown row with a new company name each time. The bare write
// goes to the row before it: written to the shown row, it would make every
// other save find its row changed elsewhere and write nothing.
void BM_KeySave(benchmark::State& state)
{
    Scene& scene = ActiveScene(state.range(0));
    const qint64 id = scene.rows / 2 + 1;
    const qint64 other = id - 1;
    scene.window->txtId->setText(QString::number(id + 1));
    Press(Qt::Key_F4);
    scene.window->chkDefaultDb->setChecked(false);
    const SqliteStatement write =
        Prepare(scene.bare.get(), "UPDATE Config SET Company_name = 'bare ' || ?2 WHERE Id = ?1");
    TimeAgainstBare(
        state,
        [&](int turn) {
            scene.window->txtCompany_name->setText(QStringLiteral("company %1").arg(turn));
            Press(Qt::Key_F3);
        },
        [&](int turn) {
            StatementUse use(write.get());
            sqlite3_bind_int64(write.get(), 1, other);
            sqlite3_bind_int(write.get(), 2, turn);
            if (sqlite3_step(write.get()) != SQLITE_DONE || sqlite3_changes(scene.bare.get()) != 1)
                throw std::runtime_error("the bare write changed no row");
        });
    const bool everySaveWrote =
        std::all_of(scene.boxes.shown.begin(), scene.boxes.shown.end(),
                    [](const ShownMessageBox& box) { return box.text == texts::kSavedExisting; });
    scene.boxes.shown.clear();
    if (!everySaveWrote)
        throw std::runtime_error("a save did not write");
}

// Deletes the shown row (the question answered Yes) and shows its neighbour;
// the row is put back between iterations so the table keeps its size.
void BM_KeyDelete(benchmark::State& state)
{
    Scene& scene = ActiveScene(state.range(0));
    const qint64 id = scene.rows / 2 + 1;
    const SqliteStatement count =
        Prepare(scene.bare.get(), "SELECT count(*) FROM (SELECT 1 FROM Config WHERE ?1 = ?1 LIMIT 2)");
    // The bare half deletes a row of its own; both rows are put there untimed.
    const qint64 spare = id + 1'000'000'000;
    TimeAgainstBare(
        state, [&](int) { Press(Qt::Key_D, Qt::ControlModifier); },
        [&](int) {
            BareRun(scene.bare.get(), "BEGIN IMMEDIATE");
            BareStep(count.get(), 0);
            BareRun(scene.bare.get(),
                    QStringLiteral("DELETE FROM Config WHERE Id = %1").arg(spare).toUtf8().constData());
            BareRun(scene.bare.get(), "COMMIT");
        },
        [&](int) {
            BareRun(scene.bare.get(), QStringLiteral("INSERT OR IGNORE INTO Config (Id, Company_name, DefaultDb) "
                                                     "VALUES (%1, 'again', 0), (%2, NULL, 0)")
                                          .arg(id)
                                          .arg(spare)
                                          .toUtf8()
                                          .constData());
            scene.window->txtId->setText(QString::number(id + 1));
            Press(Qt::Key_F4);
        });
    scene.boxes.shown.clear();
}

// A bare window of the same kind: six line edits and a check box.
std::unique_ptr<QWidget> BareWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    for (int i = 0; i < 6; ++i)
        layout->addWidget(new QLineEdit(QStringLiteral("text"), window.get()));
    layout->addWidget(new QCheckBox(QStringLiteral("check"), window.get()));
    return window;
}

// From nothing to the first frame on the screen, the newest row shown.
void BM_StartUp(benchmark::State& state)
{
    Scene& scene = SceneOf(state.range(0));
    const DeploymentSettings settings = DeploymentSettings::Defaults();
    TimeAgainstBare(
        state,
        [&](int) {
            GlobalState fresh;
            FakeMessageBoxes boxes;
            FrmApplication window(fresh, settings, scene.programFolder, {boxes, scene.layouts, scene.process},
                                  StandardToolbarPictures(*QApplication::style()));
            window.Form_Load();
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                throw std::runtime_error("not exposed");
            benchmark::DoNotOptimize(window.grab());
        },
        [&](int) {
            const auto window = BareWindow();
            const SqliteDatabase db = OpenBare(scene.databasePath, settings.DatabasePassword);
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                throw std::runtime_error("not exposed");
            benchmark::DoNotOptimize(window->grab());
        });
}

BENCHMARK(BM_StartUp)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPrevious)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyNext)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyNew)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeySave)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyDelete)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorlan

int main(int argc, char** argv)
{
    // The same widgets and events as on a desktop, without one; the offscreen
    // plugin's notes about window hints are of no interest here.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    quorlan::scenes.clear();
    return 0;
}
