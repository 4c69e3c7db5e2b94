#include "support/admin_tool_fixture.h"
#include "support/child_process.h"
#include "support/named_case.h"
#include "support/other_program.h"
#include "qt_print.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quorlan::test_support {
namespace {

// A test value only.
const QString kPassword = QStringLiteral("foreign-schema-Pw-6Dn");

// Triggers, views and indexes that another program (the stock sqlcipher
// tool, an administrator's script) added to a settings file of five rows.
class ForeignSchema : public AdminToolTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(MakeSampleFile(kPassword, 5)); }

    QByteArray Bytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

struct PlantedCase : NamedCase {
    const char* sql;
};

// Each makes set-default's outcome other than asked: rows removed, another
// row marked, a field changed beside the flags.
const PlantedCase kPlanted[] = {
    {{"deletes_the_other_rows"},
     "CREATE TRIGGER Tidy AFTER UPDATE ON Config BEGIN DELETE FROM Config WHERE Id <> NEW.Id; END"},
    {{"marks_another_row"},
     "CREATE TRIGGER Keep AFTER UPDATE OF DefaultDb ON Config WHEN NEW.Id = 2 BEGIN"
     " UPDATE Config SET DefaultDb = 1 WHERE Id = 4; END"},
    {{"changes_a_server"},
     "CREATE TRIGGER Move AFTER UPDATE OF DefaultDb ON Config BEGIN"
     " UPDATE Config SET Server_Name = 'elsewhere' WHERE Id = NEW.Id AND Server_Name <> 'elsewhere'; END"},
};

class PlantedTrigger : public ForeignSchema, public testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedTrigger, SetDefaultRefusesWhatItDidNotAskForAndCheckNamesTheTrigger)
{
    OtherProgram(path, kPassword).Run(GetParam().sql);
    const QByteArray before = Bytes();

    const Outcome set = Admin({QStringLiteral("set-default"), path, QStringLiteral("2")});
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(set.out, QString());
    EXPECT_EQ(set.err, QStringLiteral("quorlan-settings-db: the rows did not read back as asked (Id 2 the only default "
                                      "row, every other row as it was): something in the file, such as a trigger on "
                                      "Config, changed more (quorlan-settings-db check names it); nothing was "
                                      "changed\n"));
    EXPECT_TRUE(Bytes() == before);

    const Outcome check = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 1);
    const QString name = QString::fromUtf8(GetParam().sql).section(u' ', 2, 2);
    EXPECT_EQ(check.out, QStringLiteral("Config has a trigger that the settings programs did not make, which runs at "
                                        "every change they make: %1\n")
                             .arg(name));
}

INSTANTIATE_TEST_SUITE_P(Tools, PlantedTrigger, testing::ValuesIn(kPlanted), CaseName());

// Without a trigger, the same command does what it asks.
TEST_F(ForeignSchema, SetDefaultWithoutTriggersMakesTheRowTheOnlyDefault)
{
    ASSERT_EQ(Admin({QStringLiteral("set-default"), path, QStringLiteral("2")}).exitCode, 0);
    const Outcome listed = Admin({QStringLiteral("list"), path});
    QStringList flags;
    for (const QString& line : listed.out.split(u'\n', Qt::SkipEmptyParts))
        flags << line.section(u'\t', -1);
    EXPECT_EQ(flags, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                                  QStringLiteral("0")}));
    EXPECT_EQ(Admin({QStringLiteral("check"), path}).out, QStringLiteral("ok\n"));
}

// Each object that the programs did not make is a finding of its own, its
// name quoted as messages quote the file's text.
TEST_F(ForeignSchema, CheckNamesEveryTriggerViewAndIndexItDidNotMake)
{
    OtherProgram(path, kPassword)
        .Run("CREATE TRIGGER \"Log\x1b[2J\" AFTER INSERT ON Config BEGIN SELECT 1; END;"
             "CREATE INDEX ByServer ON Config(Server_Name);"
             "CREATE UNIQUE INDEX OneName ON config(Company_name);"
             "CREATE VIEW Companies AS SELECT Company_name FROM Config;"
             "CREATE TABLE Other (x); CREATE TRIGGER OnOther AFTER INSERT ON Other BEGIN SELECT 1; END;");
    const Outcome check = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out,
              QStringLiteral("Config has a trigger that the settings programs did not make, which runs at every change "
                             "they make: Log\\x1b[2J\n"
                             "Config has an index that the settings programs did not make: ByServer\n"
                             "Config has an index that the settings programs did not make: OneName\n"
                             "The file has a view that the settings programs did not make: Companies\n"));
}

// The index a settings file is made with is the programs' own, but not
// once another program has made it anew otherwise.
TEST_F(ForeignSchema, CheckTellsTheirOwnIndexFromOneRemadeOtherwise)
{
    EXPECT_EQ(Admin({QStringLiteral("check"), path}).out, QStringLiteral("ok\n"));
    OtherProgram(path, kPassword)
        .Run("DROP INDEX Config_DefaultRows; CREATE INDEX Config_DefaultRows ON Config(DefaultDb)");
    const Outcome check = Admin({QStringLiteral("check"), path});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out, QStringLiteral("Config has an index that the settings programs did not make: "
                                        "Config_DefaultRows\n"));
}

} // namespace
} // namespace quorlan::test_support
