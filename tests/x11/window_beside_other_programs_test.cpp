#include "support/child_process.h"
#include "support/window_fixture.h"
#include "scripted_real_boxes.h"
#include "x_input.h"

#include "forms/frm_application_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>

namespace quorlan::test_support {
namespace {

// A test value only; never printed.
const QString kNewPassword = QStringLiteral("beside-New-\u0633\u0644\u0627\u0645-9Lm");

// The window on the real X server, keys pressed through it, and the
// administrator's tool run as a program of its own on the same file.
class BesideOtherPrograms : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        ASSERT_TRUE(input.IsOpen());
        ASSERT_TRUE(copies.isValid());
        ASSERT_TRUE(QFile::exists(Tool())) << "no quorlan-settings-db at " << Tool().toStdString();
        developmentFolders = {copies.path()};
        InsertRows({{.id = 7, .company = QStringLiteral("b")}, {.id = 12, .company = QStringLiteral("c")}});
        // The box is answered as a person would: given the keyboard, then Return.
        realBoxes.whileOpen = [this](QMessageBox& box) {
            AtBox(box);
            CloseBox();
        };
    }

    static QString Tool() { return QStringLiteral(QUORLAN_BUILD_DIR "/bin/quorlan-settings-db"); }

    Outcome RunTool(const QStringList& arguments, const QByteArray& input = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORLAN_DB_PASSWORD"), settings.DatabasePassword);
        // Far below the wait of the window's own tests: a lock left held shows at once.
        environment.insert(QStringLiteral("QUORLAN_BUSY_TIMEOUT_MS"), QStringLiteral("200"));
        return RunChild(Tool(), arguments, environment, input);
    }

    // Where no window manager hands the focus over, the test does.
    void AtBox(QMessageBox& box)
    {
        input.Focus(box.winId());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&box)) << "the box never got the keyboard";
    }

    void CloseBox() { input.Tap("Return"); }

    // Every box the press brought has come and gone.
    bool PressAndWaitForBoxes(const char* key, qsizetype count)
    {
        input.Tap(key);
        return QTest::qWaitFor(
            [&] { return realBoxes.texts.size() >= count && QApplication::activeModalWidget() == nullptr; }, 20000);
    }

    void Type(FrmApplication& w)
    {
        w.txtCompany_name->setText(QStringLiteral("typed company"));
        w.txtServer_Name->setText(QStringLiteral("typed-server"));
        w.chkDefaultDb->setChecked(true);
    }

    void ExpectTypedEntries(FrmApplication& w)
    {
        EXPECT_EQ(w.txtCompany_name->text(), QStringLiteral("typed company"));
        EXPECT_EQ(w.txtServer_Name->text(), QStringLiteral("typed-server"));
        EXPECT_TRUE(w.chkDefaultDb->isChecked());
        EXPECT_EQ(w.txtUser_Password->text(), settings.PasswordPlaceholder);
    }

    bool Copied() const { return QFile::exists(copies.filePath(QStringLiteral("Vortaq.DLL"))); }

    XInput input;
    ScriptedRealBoxes realBoxes;
    QTemporaryDir copies;
};

TEST_F(BesideOtherPrograms, ARekeyByTheToolIsToldAtF3AndTheEntriesStay)
{
    FrmApplication& w = StartActive(FrmServices{realBoxes, layouts, process});
    Type(w);
    const Outcome rekey = RunTool({QStringLiteral("rekey"), databasePath}, kNewPassword.toUtf8() + '\n');
    ASSERT_EQ(rekey.exitCode, 0) << rekey.err.toStdString();

    ASSERT_TRUE(PressAndWaitForBoxes("F3", 1)) << "no box came and went after F3";
    ASSERT_EQ(realBoxes.texts.size(), 1);
    EXPECT_TRUE(realBoxes.texts[0].startsWith(texts::kFileKeyNoLongerOpens + QStringLiteral("\n\n")
                                              + texts::kFileFailureAftermath))
        << realBoxes.texts[0].toStdString();
    EXPECT_TRUE(w.isVisible());
    ExpectTypedEntries(w);
    EXPECT_TRUE(process.exitCodes.empty());

    // Esc, given back to the window, leaves without a copy and without a box.
    input.Focus(w.winId());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << "the window never got the keyboard back";
    input.Tap("Escape");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000)) << "Esc did not close the window";
    EXPECT_EQ(realBoxes.texts.size(), 1);
    EXPECT_FALSE(Copied());

    // The tool's new password opens the file, which holds none of the entries.
    settings.DatabasePassword = kNewPassword;
    const std::optional<ConfigRow> stored = ReadRow(12);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->company, QStringLiteral("c"));
}

TEST_F(BesideOtherPrograms, WhileTheSaveErrorIsUpTheToolWritesTheFile)
{
    FrmApplication& w = StartActive(FrmServices{realBoxes, layouts, process});
    Type(w);
    // Another program removes the row on show: the save fails after it has
    // taken the file's write lock.
    OtherProgram(databasePath, settings.DatabasePassword).Run("DELETE FROM Config WHERE Id = 12");
    Outcome whileUp;
    realBoxes.whileOpen = [&](QMessageBox& box) {
        AtBox(box);
        whileUp = RunTool({QStringLiteral("set-default"), databasePath, QStringLiteral("7")});
        CloseBox();
    };

    ASSERT_TRUE(PressAndWaitForBoxes("F3", 1)) << "no box came and went after F3";
    ASSERT_EQ(realBoxes.texts.size(), 1);
    EXPECT_TRUE(realBoxes.texts[0].endsWith(QStringLiteral("\r\nAt line:130\r\n4")))
        << realBoxes.texts[0].toStdString();
    EXPECT_EQ(whileUp.exitCode, 0) << whileUp.err.toStdString();
    const std::optional<ConfigRow> row = ReadRow(7);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->defaultDb, 1);
    EXPECT_TRUE(w.isVisible());
    ExpectTypedEntries(w);
    EXPECT_TRUE(process.exitCodes.empty());
}

} // namespace
} // namespace quorlan::test_support
