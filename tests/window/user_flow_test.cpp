#include "support/built_program.h"
#include "support/child_process.h"
#include "support/window_fixture.h"

#include "forms/frm_application_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QTest>

namespace quorlan::test_support {
namespace {

QString BinPath(const QString& name)
{
    return QStringLiteral(QUORLAN_BIN_DIR) + u'/' + name;
}

// A user's session from the keyboard alone, on a demo database made by the
// companion tool, read back afterwards by the stand-in main program.
class UserFlow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // The tools read the same settings as the window: the defaults.
        environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QUORLAN_DB_PASSWORD", "QUORLAN_PASSWORD_KEY", "QUORLAN_PASSWORD_PLACEHOLDER"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        ASSERT_TRUE(QFile::remove(databasePath));
        ASSERT_EQ(Run(BuiltProgram(QStringLiteral("quorlan-settings-db")),
                      {QStringLiteral("create"), databasePath, QStringLiteral("--sample"), QStringLiteral("5")})
                      .exitCode,
                  0);
        ASSERT_TRUE(QFile::copy(BinPath(QStringLiteral("Harnwick.exe")), Harnwick()));
    }

    Outcome Run(const QString& program, const QStringList& arguments, const QByteArray& input = {})
    {
        return RunChild(program, arguments, environment, input);
    }

    QString Harnwick() const { return QDir(programFolder).filePath(QStringLiteral("Harnwick.exe")); }

    // The main program's view of the file: Id, company, server, database, user, default.
    QStringList Listed() { return Run(Harnwick(), {QStringLiteral("--list")}).out.split(u'\n', Qt::SkipEmptyParts); }

    bool MainProgramAccepts(qint64 id, const QString& password)
    {
        return Run(Harnwick(), {QStringLiteral("--check-password"), QString::number(id)}, password.toUtf8() + '\n')
                   .exitCode
               == 0;
    }

    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // Enter moves the focus once the key has been handled.
        QCoreApplication::processEvents();
    }

    // Types into the focused box; its text was selected on entry, so it is replaced.
    // Key by key with its text, as a Persian layout sends it (the test
    // library's own typing knows only Latin-1).
    static void Type(const QString& text)
    {
        for (const QChar ch : text) {
            QTest::simulateEvent(QApplication::focusWidget(), true, Qt::Key_unknown, Qt::NoModifier, QString(ch),
                                 false);
            QTest::simulateEvent(QApplication::focusWidget(), false, Qt::Key_unknown, Qt::NoModifier, QString(ch),
                                 false);
        }
    }

    QProcessEnvironment environment;
};

TEST_F(UserFlow, PageEditSaveDeleteAndAddAreWhatTheMainProgramReads)
{
    const QStringList before = Listed();
    ASSERT_EQ(before.size(), 5);
    ASSERT_TRUE(before[0].endsWith(QStringLiteral("\t1")));

    FrmApplication& w = StartActive();
    w.txtCompany_name->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(w.txtId->text(), QStringLiteral("5"));

    // Back two rows, then a new server, the default tick and a new password.
    Key(Qt::Key_F4);
    Key(Qt::Key_F4);
    ASSERT_EQ(w.txtId->text(), QStringLiteral("3"));
    const QString company3 = w.txtCompany_name->text();
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.txtServer_Name);
    Type(QStringLiteral("sql-new.corp.local"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.chkDefaultDb);
    Key(Qt::Key_Space);
    ASSERT_TRUE(w.chkDefaultDb->isChecked());
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w.txtUser_Password);
    Type(QStringLiteral("N3w-pass"));
    Key(Qt::Key_F3);
    EXPECT_EQ(ShownTexts(), QStringList{texts::kSavedExisting});
    EXPECT_TRUE(w.txtUser_Password->text() == settings.PasswordPlaceholder);

    // Forward to row 4 and delete it: the row below it is shown.
    Key(Qt::Key_F5);
    ASSERT_EQ(w.txtId->text(), QStringLiteral("4"));
    boxes.answers = {MsgAnswer::Yes};
    Key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(ShownTexts(), (QStringList{texts::kSavedExisting, texts::kDeleteQuestion, texts::kDeleted}));
    EXPECT_EQ(w.txtId->text(), QStringLiteral("3"));

    // A new company, every box filled from the keyboard.
    Key(Qt::Key_F2);
    w.txtCompany_name->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("شرکت تازه"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("10.1.2.3"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("Fresh_1404"));
    Key(Qt::Key_Return);
    // A new row starts as the default; this one is not.
    ASSERT_TRUE(w.chkDefaultDb->isChecked());
    Key(Qt::Key_Space);
    Key(Qt::Key_Return);
    Type(QStringLiteral("fresh_user"));
    Key(Qt::Key_Return);
    Type(QStringLiteral("Fr3sh!"));
    Key(Qt::Key_F3);
    EXPECT_EQ(ShownTexts().back(), texts::kSavedNew);
    EXPECT_EQ(w.txtId->text(), QStringLiteral("6"));

    Key(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(state.DbConnection.State(), 0);
    EXPECT_TRUE(process.exitCodes.empty());

    const QStringList after = Listed();
    ASSERT_EQ(after.size(), 5);
    EXPECT_EQ(after[0], QString(before[0]).replace(before[0].size() - 1, 1, u'0'));
    EXPECT_EQ(after[1], before[1]);
    const QStringList row3 = after[2].split(u'\t');
    ASSERT_EQ(row3.size(), 6);
    EXPECT_EQ(row3[0], QStringLiteral("3"));
    EXPECT_EQ(row3[1], company3);
    EXPECT_EQ(row3[2], QStringLiteral("sql-new.corp.local"));
    EXPECT_EQ(row3[5], QStringLiteral("1"));
    EXPECT_TRUE(after[3].startsWith(QStringLiteral("5\t")));
    EXPECT_EQ(after[4], QStringLiteral("6\tشرکت تازه\t10.1.2.3\tFresh_1404\tfresh_user\t0"));

    EXPECT_TRUE(MainProgramAccepts(3, QStringLiteral("N3w-pass")));
    EXPECT_TRUE(MainProgramAccepts(6, QStringLiteral("Fr3sh!")));
    EXPECT_FALSE(MainProgramAccepts(6, QStringLiteral("fr3sh!")));
}

} // namespace
} // namespace quorlan::test_support
