/*
 * Checks the ready-made SQL statements on the Config table: highest Id, row count, navigation,
 * deletion and clearing of default flags, and how result fields are found by name. Most tests use
 * rows 3, 7 and 12, build a statement with a bound parameter, run it on the fixture's connection
 * and compare the Id that comes back. Parameters may be whole numbers or doubles, NaN and
 * infinities included, and must select by numeric value. The query plan of the text-flag search is
 * checked too, since its speed depends on an index being used.
 */
#include "support/store_fixture.h"
#include "support/named_case.h"

#include <cmath>
#include <limits>

namespace quorlan::test_support {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// Ordered comparisons with NaN are false, and SQLite binds a NaN as NULL, so no row may match it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

SqlParameter Id(qint64 id)
{
    return id;
}

class Statements : public StoreFixture {};

// Ids with gaps, so that "previous" and "next" differ from Id - 1 and Id + 1.
class StatementsOnGappedIds : public Statements {
protected:
    // Rows are added only if the base fixture came up; its failed ASSERT would not stop this
    // function by itself.
    void SetUp() override
    {
        Statements::SetUp();
        if (!HasFatalFailure())
            InsertRows({3, 7, 12});
    }
};

// MAX without GROUP BY gives one row even for no input, so callers must test the value for Null
// and can't rely on Eof.
TEST_F(Statements, MaxIdOfAnEmptyTableIsOneNullRow)
{
    auto rs = connection_.Execute(MaxIdQuery());
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(rs->Fields(u"T").Value().isNull());
}

// COUNT gives 0 here, not Null as MAX does.
TEST_F(Statements, RowCountOfAnEmptyTableIsZero)
{
    auto rs = connection_.Execute(RowCountQuery());
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(u"HowManyRecords").Value(), Variant(0));
}

// The start-up's look for text flags is a search of the partial index of
// flagged rows from the first text on: however many rows hold Null or a
// number, it reads only the texts.
TEST_F(Statements, TextDefaultsAreSearchedPastNullsAndNumbers)
{
    RawDatabase raw = Raw();
    const QByteArray plan = QByteArrayLiteral("EXPLAIN QUERY PLAN ") + TextDefaultsQuery().sql;
    const SqliteStatement explain = raw.Prepare(plan.constData());
    // Stops here if the statement didn't compile, before sqlite3_step is given a null pointer.
    ASSERT_TRUE(explain);
    QStringList steps;
    // Column 3 of EXPLAIN QUERY PLAN is the readable description of the step.
    while (sqlite3_step(explain.get()) == SQLITE_ROW)
        steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain.get(), 3)));
    // The text is SQLite's own wording and can change with its version. What matters is SEARCH
    // with a bound on DefaultDb; a SCAN would read the Nulls and numbers too.
    EXPECT_EQ(steps,
              QStringList{QStringLiteral("SEARCH TABLE Config USING COVERING INDEX Config_DefaultRows (DefaultDb>?)")});

    // SQLite orders values as Null, numbers, texts, blobs. Rows 5 and 6 hold texts; the blob in
    // row 7 comes after the texts and must still be left out.
    raw.Run(
        "INSERT INTO Config (Id, DefaultDb) VALUES (1, NULL), (2, 0), (3, 1), (4, -1), (5, 'True'), (6, ''), (7, x'01')");
    QStringList found;
    for (auto rows = connection_.Execute(TextDefaultsQuery()); !rows->Eof(); rows->MoveNext())
        found << rows->Fields(u"DefaultDb").Value().text();
    // The empty text sorts before "True", so row 6 comes ahead of row 5.
    EXPECT_EQ(found, (QStringList{QString(), QStringLiteral("True")}));
}

TEST_F(StatementsOnGappedIds, MaxIdAndRowCount)
{
    EXPECT_EQ(connection_.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(12));
    // Counts rows and not Ids: 3, although the highest Id is 12.
    EXPECT_EQ(connection_.Execute(RowCountQuery())->Fields(u"HowManyRecords").Value(), Variant(3));
}

struct NavigationCase : NamedCase {
    // The finished statement with its parameter already bound, so one test body can run every kind
    // of query.
    SqlStatement statement;
    std::optional<qint64> expectedId; // nothing: no row
};

// "Previous" is the highest Id below the given number and "next" the lowest above it, whether or
// not the number is an Id itself. From 10, previous is 7; from 6.5, previous is 3 and next is 7. A
// whole double such as 7.0 counts as 7, while 7.5 is not rounded to a neighbour.
const NavigationCase kQueries[] = {
    {{"row_7"}, RowQuery(Id(7)), 7},
    {{"row_in_a_gap"}, RowQuery(Id(8)), std::nullopt},
    {{"row_7_from_a_whole_number"}, RowQuery(NumericParameter(7.0)), 7},
    {{"row_7_point_5"}, RowQuery(NumericParameter(7.5)), std::nullopt},
    {{"previous_of_the_first"}, PreviousRowQuery(Id(3)), std::nullopt},
    {{"previous_of_the_last"}, PreviousRowQuery(Id(12)), 7},
    {{"previous_of_a_gap"}, PreviousRowQuery(Id(10)), 7},
    {{"previous_beyond_the_last"}, PreviousRowQuery(Id(100)), 12},
    {{"previous_of_6_point_5"}, PreviousRowQuery(NumericParameter(6.5)), 3},
    {{"next_of_the_last"}, NextRowQuery(Id(12)), std::nullopt},
    {{"next_of_the_first"}, NextRowQuery(Id(3)), 7},
    {{"next_of_6_point_5"}, NextRowQuery(NumericParameter(6.5)), 7},
    {{"next_of_7"}, NextRowQuery(NumericParameter(7.0)), 12},
    {{"next_of_0"}, NextRowQuery(Id(0)), 3},
    {{"next_of_a_negative"}, NextRowQuery(Id(-5)), 3},
    {{"first"}, FirstRowQuery(), 3},
    {{"last"}, LastRowQuery(), 12},
};

class EachQuery : public StatementsOnGappedIds, public testing::WithParamInterface<NavigationCase> {};

TEST_P(EachQuery, FindsItsRow)
{
    const NavigationCase& c = GetParam();
    auto rs = connection_.Execute(c.statement);
    if (!c.expectedId) {
        EXPECT_TRUE(rs->Eof());
        // An empty result is at its beginning and its end at once, so both flags are true.
        EXPECT_TRUE(rs->Bof());
        return;
    }
    ASSERT_FALSE(rs->Eof()) << "no row";
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(*c.expectedId));
    // The name belongs to the Id, so this shows that the fields come from the same row.
    EXPECT_EQ(rs->Fields(u"Company_name").Value(), Variant(CompanyOf(*c.expectedId)));
}

INSTANTIATE_TEST_SUITE_P(Statements, EachQuery, testing::ValuesIn(kQueries), CaseName());

// 2 to the 63 is one more than the largest qint64, so turning it into a whole number would
// overflow; it has to stay a double. The neighbours of 7.0 differ from it in the last bit, and a
// parameter written out with few digits would become 7 and match the row.
const NavigationCase kOddNumbers[] = {
    {{"row_nan"}, RowQuery(NumericParameter(kNaN)), std::nullopt},
    {{"previous_nan"}, PreviousRowQuery(NumericParameter(kNaN)), std::nullopt},
    {{"next_nan"}, NextRowQuery(NumericParameter(kNaN)), std::nullopt},
    {{"previous_plus_infinity"}, PreviousRowQuery(NumericParameter(kInfinity)), 12},
    {{"next_plus_infinity"}, NextRowQuery(NumericParameter(kInfinity)), std::nullopt},
    {{"next_minus_infinity"}, NextRowQuery(NumericParameter(-kInfinity)), 3},
    {{"previous_minus_infinity"}, PreviousRowQuery(NumericParameter(-kInfinity)), std::nullopt},
    {{"previous_1e300"}, PreviousRowQuery(NumericParameter(1e300)), 12},
    {{"next_minus_1e300"}, NextRowQuery(NumericParameter(-1e300)), 3},
    {{"previous_2_to_the_63"}, PreviousRowQuery(NumericParameter(9223372036854775808.0)), 12},
    {{"next_minus_2_to_the_63"}, NextRowQuery(NumericParameter(-9223372036854775808.0)), 3},
    {{"next_minus_0"}, NextRowQuery(NumericParameter(-0.0)), 3},
    {{"previous_of_a_tiny_fraction"}, PreviousRowQuery(NumericParameter(1e-300)), std::nullopt},
    {{"row_just_below_7"}, RowQuery(NumericParameter(std::nextafter(7.0, 0.0))), std::nullopt},
    {{"next_just_below_7"}, NextRowQuery(NumericParameter(std::nextafter(7.0, 0.0))), 7},
    {{"previous_just_above_7"}, PreviousRowQuery(NumericParameter(std::nextafter(7.0, 8.0))), 7},
};

// A suite apart from EachQuery, with a table of its own, though both go through the same kinds of
// statement.
class OddNumbers : public StatementsOnGappedIds, public testing::WithParamInterface<NavigationCase> {};

// The parameter is bound as a number: odd values select by numeric order
// and never match by accident.
TEST_P(OddNumbers, SelectByNumericOrder)
{
    const NavigationCase& c = GetParam();
    auto rs = connection_.Execute(c.statement);
    if (!c.expectedId) {
        EXPECT_TRUE(rs->Eof());
        return;
    }
    ASSERT_FALSE(rs->Eof()) << "no row";
    EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(*c.expectedId));
}

INSTANTIATE_TEST_SUITE_P(Statements, OddNumbers, testing::ValuesIn(kOddNumbers), CaseName());

struct DeleteCase : NamedCase {
    SqlParameter id;
    // Ids expected to be left, in ascending order, because the test collects them in that order.
    std::vector<qint64> remaining;
};

// A number that equals no Id must delete nothing: 7.5 may not be cut to 7, and NaN or infinity may
// not match at all.
const DeleteCase kDeletes[] = {
    {{"existing"}, Id(7), {3, 12}},
    {{"whole_number"}, NumericParameter(12.0), {3, 7}},
    {{"in_a_gap"}, Id(8), {3, 7, 12}},
    {{"fraction"}, NumericParameter(7.5), {3, 7, 12}},
    {{"nan"}, NumericParameter(kNaN), {3, 7, 12}},
    {{"infinity"}, NumericParameter(kInfinity), {3, 7, 12}},
};

class DeleteRow : public StatementsOnGappedIds, public testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteRow, RemovesOnlyTheRowWithThatId)
{
    // Takes effect on execution, without the Update and UpdateBatch that a recordset needs.
    connection_.Execute(DeleteRowStatement(GetParam().id));
    std::vector<qint64> ids;
    // Asks for the three inserted Ids one at a time, so the check relies on RowQuery finding exact
    // Ids.
    for (qint64 id : {3, 7, 12}) {
        if (!connection_.Execute(RowQuery(Id(id)))->Eof())
            ids.push_back(id);
    }
    EXPECT_EQ(ids, GetParam().remaining);
}

INSTANTIATE_TEST_SUITE_P(Statements, DeleteRow, testing::ValuesIn(kDeletes), CaseName());

struct ClearDefaultsCase : NamedCase {
    // Id of the row whose flag stays. An Id that doesn't exist, such as 0 or 99, means that no
    // flag stays.
    qint32 keep;
    Variant flag3, flag7, flag12;
};

// The kept row isn't touched at all: with keep 7 its -1 stays -1, and with keep 12 its Null stays
// Null. In the other rows every flag ends as 0, the Null of row 12 included.
const ClearDefaultsCase kClearDefaults[] = {
    {{"keep_7"}, 7, Variant(0), Variant(-1), Variant(0)},
    {{"keep_3"}, 3, Variant(1), Variant(0), Variant(0)},
    {{"keep_the_row_without_a_flag"}, 12, Variant(0), Variant(0), Variant::Null()},
    {{"no_row_0"}, 0, Variant(0), Variant(0), Variant(0)},
    {{"no_such_row"}, 99, Variant(0), Variant(0), Variant(0)},
};

// Based on the empty table, as the test inserts the same Ids itself with flags of its own.
class ClearOtherDefaultsOf : public Statements, public testing::WithParamInterface<ClearDefaultsCase> {};

TEST_P(ClearOtherDefaultsOf, KeepsOnlyThatRowsFlag)
{
    const ClearDefaultsCase& c = GetParam();
    {
        // This connection ends with its block, before ClearOtherDefaults writes through the
        // fixture's connection.
        RawDatabase raw = Raw();
        raw.Insert(3, {{"DefaultDb", Variant(1)}});
        raw.Insert(7, {{"DefaultDb", Variant(-1)}});
        raw.Insert(12, {{"DefaultDb", Variant::Null()}});
    }
    ClearOtherDefaults(connection_, c.keep);
    RawDatabase raw = Raw();
    EXPECT_EQ(raw.Value(3, "DefaultDb"), c.flag3);
    EXPECT_EQ(raw.Value(7, "DefaultDb"), c.flag7);
    EXPECT_EQ(raw.Value(12, "DefaultDb"), c.flag12);
}

INSTANTIATE_TEST_SUITE_P(Statements, ClearOtherDefaultsOf, testing::ValuesIn(kClearDefaults), CaseName());

// With 12 deleted the highest Id left is 7, and counting on from there would give 8. The new row
// must get 13, so that an Id remembered elsewhere never comes to mean another row.
TEST_F(StatementsOnGappedIds, IdIsNeverReusedAfterDeletingTheHighestRow)
{
    connection_.Execute(DeleteRowStatement(Id(12)));
    auto rs = OpenRecordset(RowQuery(Id(0)));
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("after delete")));
    rs->Update();
    rs->UpdateBatch();
    EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(13));
    EXPECT_EQ(connection_.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(13));
    EXPECT_TRUE(connection_.Execute(RowQuery(Id(12)))->Eof());
}

struct FieldNameCase : NamedCase {
    const char16_t* field;
    Variant expected;
};

// gtest finds this by argument lookup and shows the field name in its messages; it has to be in
// the same namespace as the struct.
void PrintTo(const FieldNameCase& c, std::ostream* out)
{
    *out << QString::fromUtf16(c.field).toStdString();
}

// The case names differ in letter case only, just as the fields do. The inserted rows have no
// flag, so "defaultdb" finds its column and gives Null.
const FieldNameCase kFieldNames[] = {
    {{"Id"}, u"Id", Variant(7)},
    {{"ID"}, u"ID", Variant(7)},
    {{"id"}, u"id", Variant(7)},
    {{"iD"}, u"iD", Variant(7)},
    {{"company_name"}, u"company_name", Variant(CompanyOf(7))},
    {{"COMPANY_NAME"}, u"COMPANY_NAME", Variant(CompanyOf(7))},
    {{"defaultdb"}, u"defaultdb", Variant::Null()},
};

class FieldNames : public StatementsOnGappedIds, public testing::WithParamInterface<FieldNameCase> {};

TEST_P(FieldNames, IgnoreLetterCase)
{
    auto rs = connection_.Execute(RowQuery(Id(7)));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(GetParam().field).Value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Statements, FieldNames, testing::ValuesIn(kFieldNames), CaseName());

// T is an alias made by the query and not a column of the table, so its name is looked up apart
// from any table definition.
TEST_F(StatementsOnGappedIds, ComputedFieldNamesIgnoreLetterCase)
{
    EXPECT_EQ(connection_.Execute(MaxIdQuery())->Fields(u"t").Value(), Variant(12));
}

struct MissingFieldCase : NamedCase {
    const char16_t* field;
};

void PrintTo(const MissingFieldCase& c, std::ostream* out)
{
    *out << QString::fromUtf16(c.field).toStdString();
}

// Names must match whole: blanks are not trimmed and a table prefix is not split off. T exists in
// the result of MaxIdQuery but not in this one.
const MissingFieldCase kMissingFields[] = {
    {{"no_such_column"}, u"Nope"},       {{"empty"}, u""},           {{"blank_after"}, u"Id "},
    {{"blank_before"}, u" Id"},          {{"blank_inside"}, u"I d"}, {{"table_named_too"}, u"Config.Id"},
    {{"column_of_another_query"}, u"T"},
};

class MissingField : public StatementsOnGappedIds, public testing::WithParamInterface<MissingFieldCase> {};

TEST_P(MissingField, IsItemNotFound)
{
    auto rs = connection_.Execute(RowQuery(Id(7)));
    // Makes sure there is a current row, so the error below can come only from the name.
    ASSERT_FALSE(rs->Eof());
    const auto error = CatchAppError([&] { rs->Fields(GetParam().field).Value(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), ErrorNumber::ItemNotFound);
}

INSTANTIATE_TEST_SUITE_P(Statements, MissingField, testing::ValuesIn(kMissingFields), CaseName());

} // namespace
} // namespace quorlan::test_support
