#include "support/admin_tool_fixture.h"
#include "support/built_program.h"
#include "support/child_process.h"
#include "support/named_case.h"
#include "support/other_program.h"
#include "qt_print.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <gtest/gtest.h>

namespace quorlan::test_support {
namespace {

// A test value only.
const QString kPassword = QStringLiteral("quoted-text-Pw-2Lx");

// The longest line any program writes here: its own words, a row's name
// and the quoted value cut at its length.
constexpr qsizetype kLongestLine = 200;

// Every line of a program's output fits a line, and no character from the
// file reaches the terminal raw: no control character but the line ends,
// no bidirectional override.
void ExpectPlainLines(const QString& output)
{
    for (const QString& line : output.split(u'\n')) {
        EXPECT_LE(line.size(), kLongestLine) << line.left(300).toStdString();
        for (const QChar c : line) {
            EXPECT_FALSE(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                << "U+" << QString::number(c.unicode(), 16).toStdString() << " in " << line.left(300).toStdString();
        }
    }
}

class FileText : public AdminToolTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeSampleFile(kPassword, 5)); }
};

struct StoredFlagCase : NamedCase {
    const char* value; // SQL that another program stores as the DefaultDb of row 3
    const char* quoted; // as every message quotes it
};

const StoredFlagCase kStoredFlags[] = {
    {{"title_change"}, "char(27) || ']0;owned' || char(7)", "\\x1b]0;owned\\x07"},
    {{"cleared_screen"}, "char(27) || '[2J' || char(27) || '[H'", "\\x1b[2J\\x1b[H"},
    {{"forged_line"}, "'x' || char(10) || 'ok'", "x\\nok"},
    {{"right_to_left_override"}, "char(8238) || 'evil'", "\\u202eevil"},
    {{"half_a_million_characters"},
     "replace(hex(zeroblob(250000)), '0', 'A')",
     "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA... (500000 characters)"},
};

class StoredFlag : public FileText, public testing::WithParamInterface<StoredFlagCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FileText::SetUp());
        OtherProgram other(path, kPassword);
        const QByteArray sql = QByteArray("UPDATE Config SET DefaultDb = ") + GetParam().value + " WHERE Id = 3";
        ASSERT_TRUE(other.Run(sql.constData()));
    }

    QString Finding() const
    {
        return QStringLiteral("The DefaultDb in the row with Id 3 is neither true nor false: %1")
            .arg(QString::fromUtf8(GetParam().quoted));
    }
};

TEST_P(StoredFlag, IsQuotedEscapedAndCutByEveryProgram)
{
    const Outcome check = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 1);
    // The finding is a line of its own: a value cannot forge another.
    EXPECT_EQ(check.out, Finding() + u'\n');
    ExpectPlainLines(check.out + check.err);

    for (const QStringList& command : {QStringList{QStringLiteral("list"), path},
                                       QStringList{QStringLiteral("export"), path, QStringLiteral("-")}}) {
        SCOPED_TRACE(command.front().toStdString());
        const Outcome outcome = Admin(command);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.err, QStringLiteral("quorlan-settings-db: ") + Finding() + u'\n');
        ExpectPlainLines(outcome.out + outcome.err);
    }
}

// The window's start-up report, on standard error; offscreen it shows no
// box and ends.
TEST_P(StoredFlag, IsQuotedEscapedAndCutInTheWindowsStartUpReport)
{
    const QString window = folder.filePath(QStringLiteral("quorlan-settings"));
    ASSERT_TRUE(
        QFile::copy(BuiltProgram(QStringLiteral("quorlan-settings")), window + QStringLiteral(QUORLAN_EXE_SUFFIX)));
    QProcessEnvironment offscreen = environment;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Outcome started = RunChild(window + QStringLiteral(QUORLAN_EXE_SUFFIX), {}, offscreen);
    EXPECT_EQ(started.exitCode, 1);
    EXPECT_TRUE(started.err.contains(QStringLiteral("quorlan-settings: Run-time error '13': ") + Finding() + u'\n'))
        << started.err.left(400).toStdString();
    ExpectPlainLines(started.out + started.err);
}

INSTANTIATE_TEST_SUITE_P(Tools, StoredFlag, testing::ValuesIn(kStoredFlags), CaseName());

// The flag apply is given is read by the rule the check and the window
// read the file's by, and refused in the check's words.
struct GivenFlagCase : NamedCase {
    QJsonValue value;
    const char* refusal; // nullptr: taken, row 3 becomes the only default
};

const GivenFlagCase kGivenFlags[] = {
    {{"two"}, QJsonValue(2), nullptr},
    {{"minus_one"}, QJsonValue(-1), nullptr},
    {{"text_true"}, QJsonValue(QStringLiteral("True")), nullptr},
    {{"json_true"}, QJsonValue(true), nullptr},
    {{"text_yes"}, QJsonValue(QStringLiteral("yes")), "Id 3: DefaultDb is neither true nor false: yes"},
    {{"forged_line"}, QJsonValue(QStringLiteral("x\nok")), "Id 3: DefaultDb is neither true nor false: x\\nok"},
    {{"a_fraction"}, QJsonValue(1.5), "Id 3: DefaultDb is neither true nor false"},
};

class GivenFlag : public FileText, public testing::WithParamInterface<GivenFlagCase> {};

TEST_P(GivenFlag, IsReadByTheOneRuleOfTheFlag)
{
    const Outcome exported = Admin({QStringLiteral("export"), path, QStringLiteral("-")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    QJsonArray rows = QJsonDocument::fromJson(exported.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 5);
    QJsonObject row = rows[2].toObject();
    ASSERT_EQ(row[QStringLiteral("Id")].toInteger(), 3);
    row[QStringLiteral("DefaultDb")] = GetParam().value;
    rows[2] = row;
    // The sample's default row lets go of its flag.
    QJsonObject first = rows[0].toObject();
    first[QStringLiteral("DefaultDb")] = 0;
    rows[0] = first;
    const QString rowsPath = folder.filePath(QStringLiteral("rows.json"));
    QFile file(rowsPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(rows).toJson());
    file.close();

    const Outcome apply = Admin({QStringLiteral("apply"), path, rowsPath});
    ExpectPlainLines(apply.out + apply.err);
    if (GetParam().refusal) {
        EXPECT_EQ(apply.exitCode, 1);
        EXPECT_EQ(apply.err, QStringLiteral("quorlan-settings-db: %1\nquorlan-settings-db: nothing was changed\n")
                                 .arg(QString::fromUtf8(GetParam().refusal)));
        return;
    }
    EXPECT_EQ(apply.exitCode, 0) << apply.err.toStdString();
    const Outcome check = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(check.out, QStringLiteral("ok\n"));
    const Outcome listed = Admin({QStringLiteral("list"), path});
    QStringList defaults;
    for (const QString& line : listed.out.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.endsWith(QStringLiteral("\t0")))
            defaults << line.section(u'\t', 0, 0) + u'=' + line.section(u'\t', -1);
    }
    EXPECT_EQ(defaults, QStringList{QStringLiteral("3=1")}) << listed.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Tools, GivenFlag, testing::ValuesIn(kGivenFlags), CaseName());

} // namespace
} // namespace quorlan::test_support
