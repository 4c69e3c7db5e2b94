#include "store_fixture.h"

#include <cmath>
#include <limits>

namespace quorlan::testing_support {
namespace {

// These are compile-time constants, so they are ready when the case tables below are built before
// main runs.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Makes an integer parameter, in contrast to NumericParameter, which takes a floating-point
// number. The tables use both to show that 7 and 7.0 select the same row.
SqlParameter Id(qint64 id)
{
    return id;
}

class Statements : public StoreFixture {};

// Ids with gaps, so that "previous" and "next" differ from Id - 1 and Id + 1.
class StatementsOnGappedIds : public Statements {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns from that function alone, so it is asked for
        // before rows are inserted into a store that may not be open.
        Statements::SetUp();
        if (!HasFatalFailure())
            InsertRows({3, 7, 12});
    }
};

// An aggregate over no rows still gives one row. A caller must therefore test the value for Null;
// Eof would not tell it that the table is empty.
TEST_F(Statements, MaxIdOfAnEmptyTableIsOneNullRow)
{
    auto rs = connection_.Execute(MaxIdQuery());
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(rs->Fields(u"T").Value().isNull());
}

// Unlike the maximum, the count of no rows is 0 and not Null.
TEST_F(Statements, RowCountOfAnEmptyTableIsZero)
{
    auto rs = connection_.Execute(RowCountQuery());
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(u"HowManyRecords").Value(), Variant(0));
}

// Three rows with a highest Id of 12: the gaps keep the two results apart.
TEST_F(StatementsOnGappedIds, MaxIdAndRowCount)
{
    EXPECT_EQ(connection_.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(12));
    EXPECT_EQ(connection_.Execute(RowCountQuery())->Fields(u"HowManyRecords").Value(), Variant(3));
}

struct NavigationCase {
    const char* name;
    SqlStatement statement;
    std::optional<qint64> expectedId;   // nothing: no row
};

TEST_F(StatementsOnGappedIds, EachQueryFindsItsRow)
{
    const NavigationCase cases[] = {
        {"row 7", RowQuery(Id(7)), 7},
        {"row in a gap", RowQuery(Id(8)), std::nullopt},
        {"row 7 from a whole number", RowQuery(NumericParameter(7.0)), 7},
        {"row 7.5", RowQuery(NumericParameter(7.5)), std::nullopt},
        {"previous of the first", PreviousRowQuery(Id(3)), std::nullopt},
        {"previous of the last", PreviousRowQuery(Id(12)), 7},
        {"previous of a gap", PreviousRowQuery(Id(10)), 7},
        {"previous beyond the last", PreviousRowQuery(Id(100)), 12},
        {"previous of 6.5", PreviousRowQuery(NumericParameter(6.5)), 3},
        {"next of the last", NextRowQuery(Id(12)), std::nullopt},
        {"next of the first", NextRowQuery(Id(3)), 7},
        {"next of 6.5", NextRowQuery(NumericParameter(6.5)), 7},
        {"next of 7", NextRowQuery(NumericParameter(7.0)), 12},
        {"next of 0", NextRowQuery(Id(0)), 3},
        {"next of a negative", NextRowQuery(Id(-5)), 3},
        {"first", FirstRowQuery(), 3},
        {"last", LastRowQuery(), 12},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = connection_.Execute(c.statement);
        if (!c.expectedId) {
            EXPECT_TRUE(rs->Eof());
            EXPECT_TRUE(rs->Bof());
            continue;
        }
        if (rs->Eof()) {
            ADD_FAILURE() << "no row";
            continue;
        }
        EXPECT_FALSE(rs->Bof());
        EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(*c.expectedId));
        EXPECT_EQ(rs->Fields(u"Company_name").Value(), Variant(CompanyOf(*c.expectedId)));
    }
}

// The parameter is bound as a number: odd values select by numeric order
// and never match by accident.
TEST_F(StatementsOnGappedIds, OddNumbersSelectByNumericOrder)
{
    const NavigationCase cases[] = {
        {"row NaN", RowQuery(NumericParameter(kNaN)), std::nullopt},
        {"previous NaN", PreviousRowQuery(NumericParameter(kNaN)), std::nullopt},
        {"next NaN", NextRowQuery(NumericParameter(kNaN)), std::nullopt},
        {"previous +inf", PreviousRowQuery(NumericParameter(kInfinity)), 12},
        {"next +inf", NextRowQuery(NumericParameter(kInfinity)), std::nullopt},
        {"next -inf", NextRowQuery(NumericParameter(-kInfinity)), 3},
        {"previous -inf", PreviousRowQuery(NumericParameter(-kInfinity)), std::nullopt},
        {"previous 1e300", PreviousRowQuery(NumericParameter(1e300)), 12},
        {"next -1e300", NextRowQuery(NumericParameter(-1e300)), 3},
        {"previous 2^63", PreviousRowQuery(NumericParameter(9223372036854775808.0)), 12},
        {"next -2^63", NextRowQuery(NumericParameter(-9223372036854775808.0)), 3},
        {"next -0", NextRowQuery(NumericParameter(-0.0)), 3},
        {"previous of a tiny fraction", PreviousRowQuery(NumericParameter(1e-300)), std::nullopt},
        {"row just below 7", RowQuery(NumericParameter(std::nextafter(7.0, 0.0))), std::nullopt},
        {"next just below 7", NextRowQuery(NumericParameter(std::nextafter(7.0, 0.0))), 7},
        {"previous just above 7", PreviousRowQuery(NumericParameter(std::nextafter(7.0, 8.0))), 7},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = connection_.Execute(c.statement);
        if (!c.expectedId) {
            EXPECT_TRUE(rs->Eof());
            continue;
        }
        if (rs->Eof()) {
            ADD_FAILURE() << "no row";
            continue;
        }
        EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(*c.expectedId));
    }
}

TEST_F(StatementsOnGappedIds, DeleteRemovesOnlyTheRowWithThatId)
{
    struct Case {
        const char* name;
        SqlParameter id;
        std::vector<qint64> remaining;
    };
    const Case cases[] = {
        {"existing", Id(7), {3, 12}},
        {"whole number", NumericParameter(12.0), {3, 7}},
        {"in a gap", Id(8), {3, 7, 12}},
        {"fraction", NumericParameter(7.5), {3, 7, 12}},
        {"NaN", NumericParameter(kNaN), {3, 7, 12}},
        {"infinity", NumericParameter(kInfinity), {3, 7, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        connection_.BeginTrans();
        connection_.Execute(DeleteRowStatement(c.id));
        std::vector<qint64> ids;
        for (qint64 id : {3, 7, 12}) {
            if (!connection_.Execute(RowQuery(Id(id)))->Eof())
                ids.push_back(id);
        }
        EXPECT_EQ(ids, c.remaining);
        connection_.RollbackTrans();
    }
}

TEST_F(Statements, ClearOtherDefaultsKeepsOnlyThatRowsFlag)
{
    struct Case {
        const char* name;
        qint32 keep;
        Variant flag3, flag7, flag12;
    };
    const Case cases[] = {
        {"keep 7", 7, Variant(0), Variant(-1), Variant(0)},
        {"keep 3", 3, Variant(1), Variant(0), Variant(0)},
        {"keep the row without a flag", 12, Variant(0), Variant(0), Variant::Null()},
        {"no row 0", 0, Variant(0), Variant(0), Variant(0)},
        {"no such row", 99, Variant(0), Variant(0), Variant(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            RawDatabase raw = Raw();
            raw.Exec("DELETE FROM Config");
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
}

// With row 12 gone the highest Id left is 7, so numbering from the rows that remain would give 8.
// The expected 13 shows that the highest Id ever given out is remembered.
TEST_F(StatementsOnGappedIds, IdIsNeverReusedAfterDeletingTheHighestRow)
{
    connection_.Execute(DeleteRowStatement(Id(12)));
    // No row has Id 0, so this recordset opens empty but with its columns, ready for AddNew.
    auto rs = OpenRecordset(RowQuery(Id(0)));
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("after delete")));
    rs->Update();
    // The Id is read after this call, when the new row is written and the recordset has taken over
    // the number given to it.
    rs->UpdateBatch();
    EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(13));
    EXPECT_EQ(connection_.Execute(MaxIdQuery())->Fields(u"T").Value(), Variant(13));
    EXPECT_TRUE(connection_.Execute(RowQuery(Id(12)))->Eof());
}

TEST_F(StatementsOnGappedIds, FieldNamesIgnoreLetterCase)
{
    struct Case {
        const char16_t* name;
        Variant expected;
    };
    const Case cases[] = {
        {u"Id", Variant(7)},
        {u"ID", Variant(7)},
        {u"id", Variant(7)},
        {u"iD", Variant(7)},
        {u"company_name", Variant(CompanyOf(7))},
        {u"COMPANY_NAME", Variant(CompanyOf(7))},
        {u"defaultdb", Variant::Null()},
    };
    auto rs = connection_.Execute(RowQuery(Id(7)));
    ASSERT_FALSE(rs->Eof());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(rs->Fields(c.name).Value(), c.expected);
    }
    EXPECT_EQ(connection_.Execute(MaxIdQuery())->Fields(u"t").Value(), Variant(12));
}

TEST_F(StatementsOnGappedIds, AMissingFieldIsItemNotFound)
{
    const char16_t* names[] = {u"Nope", u"", u"Id ", u" Id", u"I d", u"Config.Id", u"T"};
    auto rs = connection_.Execute(RowQuery(Id(7)));
    ASSERT_FALSE(rs->Eof());
    for (const char16_t* name : names) {
        SCOPED_TRACE(QString::fromUtf16(name).toStdString());
        const auto error = CatchAppError([&] { rs->Fields(name).Value(); });
        EXPECT_TRUE(error.has_value());
        if (error)
            EXPECT_EQ(error->number(), ErrorNumber::ItemNotFound);
    }
}

} // namespace
} // namespace quorlan::testing_support
