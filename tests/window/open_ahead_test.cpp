#include "support/window_fixture.h"

#include "support/named_case.h"

#include "forms/frm_application_texts.h"
#include "forms/image_list.h"
#include "support/child_process.h"
#include "store/app_error.h"
#include "store/open_ahead.h"
#include "store/statements.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>

#include <optional>

namespace quorlan::test_support {
namespace {

std::optional<AppError> ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error;
    }
    return std::nullopt;
}

// The start-up's open on a thread of its own: handed over whole, or failing
// as the open on the window's own thread fails.
class FileOpenedAhead : public WindowFixture {
protected:
    FrmApplication& StartWith(std::unique_ptr<OpenAhead> ahead)
    {
        window = std::make_unique<FrmApplication>(state, settings, programFolder, FrmServices{boxes, layouts, process},
                                                  StandardToolbarPictures(*QApplication::style()));
        window->UseFileOpenedAhead(std::move(ahead));
        window->Form_Load();
        return *window;
    }
};

TEST_F(FileOpenedAhead, IsHandedOverWholeAndWaitsForABusyFileAsItsOwn)
{
    InsertRows({{.id = 4}});
    OpenAhead ahead(databasePath, settings.DatabasePassword, 200);
    Connection connection;
    int waits = 0;
    connection.SetBusyObserver([&] { ++waits; });
    connection = ahead.Take();
    ASSERT_EQ(connection.State(), 1);
    EXPECT_EQ(connection.FilePath(), databasePath);
    EXPECT_EQ(connection.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(4));

    OtherProgram holder(databasePath, settings.DatabasePassword);
    ASSERT_TRUE(holder.Run("BEGIN EXCLUSIVE"));
    const std::optional<AppError> busy = ErrorOf([&] { connection.Execute(MaxIdQuery()); });
    ASSERT_TRUE(busy.has_value());
    EXPECT_TRUE(busy->description().startsWith(QStringLiteral("The settings file is in use")))
        << busy->description().toStdString();
    // The busy wait reports to the connection that took the file over.
    EXPECT_EQ(waits, 1);
}

// A move takes the file whole: the source is left closed, and an open
// connection moved over is closed first.
TEST_F(FileOpenedAhead, MovesConnectionsWithoutLeavingAFileOpenTwice)
{
    InsertRows({{.id = 4}});
    Connection first;
    first.Open(databasePath, settings.DatabasePassword, 200);
    Connection second;
    second.Open(databasePath, settings.DatabasePassword, 200);
    second = std::move(first);
    EXPECT_EQ(first.State(), 0);
    ASSERT_EQ(second.State(), 1);
    EXPECT_EQ(second.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(4));

    Connection third(std::move(second));
    EXPECT_EQ(second.State(), 0);
    ASSERT_EQ(third.State(), 1);
    EXPECT_EQ(third.FilePath(), databasePath);
    EXPECT_EQ(third.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(4));
}

TEST_F(FileOpenedAhead, FailsWithTheDirectOpensError)
{
    const QString missing = databasePath + QStringLiteral(".gone");
    struct {
        QString path;
        QString password;
    } cases[] = {{databasePath, QStringLiteral("not the password")}, {missing, settings.DatabasePassword}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Connection direct;
        const std::optional<AppError> expected = ErrorOf([&] { direct.Open(c.path, c.password, 200); });
        ASSERT_TRUE(expected.has_value());

        OpenAhead ahead(c.path, c.password, 200);
        Connection connection;
        const std::optional<AppError> error = ErrorOf([&] { connection = ahead.Take(); });
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->number(), expected->number());
        EXPECT_TRUE(error->description() == expected->description());
        EXPECT_EQ(connection.State(), 0);
    }
}

TEST_F(FileOpenedAhead, TheWindowLoadsThroughItOnlyForItsOwnFile)
{
    InsertRows({{.id = 4, .company = QStringLiteral("through the open ahead")}});
    FrmApplication& w = StartWith(std::make_unique<OpenAhead>(databasePath, settings.DatabasePassword, 200));
    EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'|').toStdString();
    EXPECT_EQ(state.CurrentId, 4);
    EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("through the open ahead"));
    EXPECT_EQ(state.DbConnection.FilePath(), databasePath);
}

TEST_F(FileOpenedAhead, AnotherFilesOpenIsSetAsideAndItsErrorUnseen)
{
    InsertRows({{.id = 4}});
    StartWith(std::make_unique<OpenAhead>(databasePath + QStringLiteral(".other"), settings.DatabasePassword, 200));
    EXPECT_TRUE(boxes.shown.empty()) << ShownTexts().join(u'|').toStdString();
    EXPECT_EQ(state.CurrentId, 4);
    EXPECT_EQ(state.DbConnection.FilePath(), databasePath);
}

// The open ahead is given a password the window's own open would not use:
// its failure shows that the load went through it.
TEST_F(FileOpenedAhead, AFailedOpenIsTheStandardReportAtLoad)
{
    InsertRows({{.id = 4}});
    StartWith(std::make_unique<OpenAhead>(databasePath, QStringLiteral("not the password"), 200));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(
        QStringLiteral("Run-time error '-2147467259':\n\nThe settings file's password does not match")))
        << boxes.shown[0].text.toStdString();
    EXPECT_EQ(process.exitCodes, std::vector<int>{1});
}

// Qt takes the first thread that asks for its thread data as its
// main thread. The open ahead starts before the application is made, so a
// Qt object made on another thread meanwhile (the open's own, reading the
// file or reporting a failure) would make the application a stranger on its
// own thread, whose closed window need not end the program. Once an open
// has started ahead, the application is made on Qt's main thread,
// whatever the open's outcome.
struct FirstOpenCase : NamedCase {
    bool wrongPassword;
    bool plainFile;
    const char* outcome;
};

const FirstOpenCase kFirstOpens[] = {
    {{"opened"}, false, false, "opened"},
    {{"wrong_password"}, true, false, "refused"},
    {{"plain_sqlite_file"}, false, true, "refused"},
};

class OpenAheadBeforeTheApplication : public WindowFixture, public testing::WithParamInterface<FirstOpenCase> {};

TEST_P(OpenAheadBeforeTheApplication, LeavesTheStartingThreadTheToolkitsMainThread)
{
    const FirstOpenCase& c = GetParam();
    QString path = databasePath;
    if (c.plainFile) {
        path = databasePath + QStringLiteral(".plain");
        OtherProgram plain(path, QString(), true);
        ASSERT_TRUE(plain.Run("CREATE TABLE Config (Id INTEGER PRIMARY KEY)"));
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORLAN_DB_PASSWORD"),
                       c.wrongPassword ? QStringLiteral("not the password") : settings.DatabasePassword);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(QUORLAN_BUILD_DIR "/tests/quorlan_open_ahead_first_child" QUORLAN_EXE_SUFFIX), {path});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child never ended";
    const QString output = ChildText(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("application made\n"))) << output.toStdString();
    EXPECT_TRUE(output.endsWith(QLatin1String(c.outcome) + u'\n')) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("main() thread"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Window, OpenAheadBeforeTheApplication, testing::ValuesIn(kFirstOpens), CaseName());

} // namespace
} // namespace quorlan::test_support
