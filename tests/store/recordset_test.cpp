/*
 * Checks how an editable Recordset carries changes to the Config table. A field is set, Update
 * keeps the change in the recordset, and UpdateBatch writes what is pending to the file, alone or
 * inside a transaction the caller has begun. Results are mostly read back through Raw, a separate
 * look at the file, so that a value merely cached in the recordset can't pass for a stored one.
 * The remaining tests cover refusals: rows deleted or clashing, read-only sources and a recordset
 * with no current row.
 */
#include "support/store_fixture.h"
#include "support/named_case.h"

namespace quorlan::test_support {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// The implicit conversion turns a plain literal into a parameter holding a 64-bit whole number.
SqlParameter Id(qint64 id)
{
    return id;
}

class StoreRecordset : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // rows would be inserted into a store that was never set up.
        if (!HasFatalFailure())
            InsertRows({3, 7, 12});
    }

    // Appends one row holding the text in the column and returns its Id.
    qint64 AddRow(const char16_t* column, const Variant& value)
    {
        // No row has Id 0, so the recordset is empty but still knows the table's columns, which is
        // what AddNew needs.
        auto rs = OpenRecordset(RowQuery(Id(0)));
        rs->AddNew();
        rs->Fields(column).SetValue(value);
        rs->Update();
        rs->UpdateBatch();
        // The Id is read after UpdateBatch, since the database assigns it on the insert.
        return rs->Fields(u"Id").Value().integer();
    }

    // Changes one column of an existing row and writes it at once; within a transaction the write
    // belongs to that transaction.
    void SetServerName(qint64 id, const QString& server)
    {
        auto rs = OpenRecordset(RowQuery(Id(id)));
        rs->Fields(u"Server_Name").SetValue(Variant(server));
        rs->Update();
        rs->UpdateBatch();
    }
};

// Only the name: the texts stand for stored passwords.
struct TextCase : NamedCase {
    QString text;
};

TEST_F(StoreRecordset, AddNewAppendsARowAndLearnsItsId)
{
    auto rs = OpenRecordset(RowQuery(Id(0)));
    ASSERT_TRUE(rs->Eof());
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("\u0634\u0631\u06A9\u062A")));
    rs->Fields(u"Server_Name").SetValue(Variant(QStringLiteral("srv01")));
    rs->Fields(u"DefaultDb").SetValue(Variant(1));
    rs->Update();
    rs->UpdateBatch();

    // One past the highest Id, 12. The recordset has it without being opened again.
    EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(13));
    RawDatabase raw = Raw();
    EXPECT_EQ(raw.Ids(), (std::vector<qint64>{3, 7, 12, 13}));
    EXPECT_EQ(raw.Value(13, "Company_name"), Variant(QStringLiteral("\u0634\u0631\u06A9\u062A")));
    EXPECT_EQ(raw.Value(13, "Server_Name"), Variant(QStringLiteral("srv01")));
    // Compared as a boolean, so the test doesn't depend on which number stands for true in the
    // file. Value gives an optional, with nothing in it when the row is missing; that counts as an
    // empty Variant here.
    EXPECT_TRUE(ToBoolean(raw.Value(13, "DefaultDb").value_or(Variant())));
    // A column never set is Null in the new row, not an empty text.
    EXPECT_EQ(raw.Value(13, "User_Name"), Variant::Null());
}

TEST_F(StoreRecordset, AddNewOnAnEmptyTableStartsAtOne)
{
    // SQLite keeps the highest Id ever given to an AUTOINCREMENT table in sqlite_sequence. If only
    // the rows were deleted, the next Id would be 13.
    Raw().Run("DELETE FROM Config; DELETE FROM sqlite_sequence;");
    EXPECT_EQ(AddRow(u"Company_name", Variant(QStringLiteral("first"))), 1);
}

TEST_F(StoreRecordset, UpdateChangesTheRowInPlace)
{
    SetServerName(7, QStringLiteral("srv-new"));

    RawDatabase raw = Raw();
    EXPECT_EQ(raw.Ids(), (std::vector<qint64>{3, 7, 12}));
    EXPECT_EQ(raw.Value(7, "Server_Name"), Variant(QStringLiteral("srv-new")));
    EXPECT_EQ(raw.Value(7, "Company_name"), Variant(CompanyOf(7)));
    // The other rows show that the write was limited to the row with that Id.
    EXPECT_EQ(raw.Value(3, "Server_Name"), Variant::Null());
    EXPECT_EQ(raw.Value(12, "Server_Name"), Variant::Null());
}

// Qt tells a null QString from an empty one, though the two compare equal. Both must be stored as
// a text of length 0, because Null would mean that no value was given.
const TextCase kEmptyTexts[] = {{{"null_qstring"}, QString()}, {{"empty_literal"}, QStringLiteral("")}};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StoreRecordsetEmptyText : public StoreRecordset, public testing::WithParamInterface<TextCase> {};

TEST_P(StoreRecordsetEmptyText, IsStoredAsTextNotNull)
{
    const qint64 id = AddRow(u"User_Name", Variant(GetParam().text));
    // Asks for SQLite's type of the stored value, as a comparison of the values alone might not
    // tell Null from an empty text.
    EXPECT_EQ(Raw().TypeOf(id, "User_Name"), QStringLiteral("text"));
    auto rs = connection_.Execute(RowQuery(Id(id)));
    EXPECT_EQ(rs->Fields(u"User_Name").Value(), Variant(QString()));
}

INSTANTIATE_TEST_SUITE_P(StoreRecordset, StoreRecordsetEmptyText, testing::ValuesIn(kEmptyTexts), CaseName());

// Stored passwords are scrambled and may hold any code unit, U+0000 included.
const TextCase kCodeUnitTexts[] = {
    {{"only_nul"}, QString(QChar(u'\0'))},
    {{"nul_inside"}, QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")},
    {{"nul_at_both_ends"}, QChar(u'\0') + QStringLiteral("mid") + QChar(u'\0')},
    {{"control_characters"}, QStringLiteral("\x01\x02\x1B\x1F\x7F")},
    {{"line_ends_and_tabs"}, QStringLiteral("\t\r\n\r")},
    {{"spaces_at_both_ends"}, QStringLiteral("  padded  ")},
    {{"only_spaces"}, QStringLiteral("   ")},
    {{"format_characters"}, QStringLiteral("\u200C\u200E\u200F\u00A0")},
    {{"arabic_letters"}, QStringLiteral("\u0627\u064A\u06A9")},
};

class StoreRecordsetCodeUnits : public StoreRecordset, public testing::WithParamInterface<TextCase> {};

TEST_P(StoreRecordsetCodeUnits, SurviveAWriteAndARead)
{
    const TextCase& c = GetParam();
    const qint64 id = AddRow(u"User_Password", Variant(c.text));
    // Read once through Raw and once through the connection, so that a loss on writing can be told
    // from one on reading. Text handled as a C string would cut "nul_inside" to "a".
    EXPECT_TRUE(Raw().Value(id, "User_Password") == Variant(c.text));
    auto rs = connection_.Execute(RowQuery(Id(id)));
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(rs->Fields(u"User_Password").Value() == Variant(c.text));
}

INSTANTIATE_TEST_SUITE_P(StoreRecordset, StoreRecordsetCodeUnits, testing::ValuesIn(kCodeUnitTexts), CaseName());

TEST_F(StoreRecordset, ChangesReachTheFileOnlyWithUpdateBatch)
{
    auto rs = OpenRecordset(RowQuery(Id(7)));
    rs->Fields(u"Server_Name").SetValue(Variant(QStringLiteral("pending")));
    rs->Update();
    // AddNew moves to a new row while the change to row 7 is still pending; the one UpdateBatch
    // below must write both.
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("pending row")));
    rs->Update();

    {
        // The inner block ends this second connection before UpdateBatch writes, so it can't hold
        // a lock on the file.
        RawDatabase raw = Raw();
        EXPECT_EQ(raw.Value(7, "Server_Name"), Variant::Null());
        EXPECT_EQ(raw.Ids(), (std::vector<qint64>{3, 7, 12}));
    }

    rs->UpdateBatch();
    RawDatabase raw = Raw();
    EXPECT_EQ(raw.Value(7, "Server_Name"), Variant(QStringLiteral("pending")));
    EXPECT_EQ(raw.Ids(), (std::vector<qint64>{3, 7, 12, 13}));
    EXPECT_EQ(raw.Value(13, "Company_name"), Variant(QStringLiteral("pending row")));
}

struct OutcomeCase : NamedCase {
    bool commit;
};

const OutcomeCase kOutcomes[] = {{{"commit"}, true}, {{"rollback"}, false}};

class StoreRecordsetInATransaction : public StoreRecordset, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(StoreRecordsetInATransaction, UpdateBatchFollowsItsOutcome)
{
    const OutcomeCase& c = GetParam();
    // Written before BeginTrans, so this is the value a rollback must bring back.
    SetServerName(7, QStringLiteral("before"));

    connection_.BeginTrans();
    SetServerName(7, QStringLiteral("inside"));
    auto rs = OpenRecordset(RowQuery(Id(0)));
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("inside")));
    rs->Update();
    // With a transaction already open, the batch must join it and leave the commit to the caller.
    // If it committed by itself, the rollback case would find "inside" in the file.
    rs->UpdateBatch();
    // Taken before the outcome is decided, as it is needed afterwards to look for the row, which a
    // rollback removes.
    const qint64 added = rs->Fields(u"Id").Value().integer();
    if (c.commit)
        connection_.CommitTrans();
    else
        connection_.RollbackTrans();
    EXPECT_FALSE(connection_.InTransaction());

    const Variant expected(QString::fromLatin1(c.commit ? "inside" : "before"));
    RawDatabase raw = Raw();
    EXPECT_EQ(raw.Value(7, "Server_Name"), expected);
    EXPECT_EQ(raw.Value(added, "Company_name").has_value(), c.commit);
    // The connection that made the change must agree with the file, so a rollback may not leave it
    // showing the old "inside".
    EXPECT_EQ(connection_.Execute(RowQuery(Id(7)))->Fields(u"Server_Name").Value(), expected);
}

INSTANTIATE_TEST_SUITE_P(StoreRecordset, StoreRecordsetInATransaction, testing::ValuesIn(kOutcomes), CaseName());

TEST_F(StoreRecordset, UpdatingARowDeletedMeanwhileFails)
{
    auto rs = OpenRecordset(RowQuery(Id(7)));
    // Deleted through another connection after the recordset has read the row, so the recordset
    // still holds a copy and doesn't know.
    ASSERT_TRUE(Raw().Run("DELETE FROM Config WHERE Id = 7"));
    rs->Fields(u"Server_Name").SetValue(Variant(QStringLiteral("lost")));
    // Succeeds, because Update doesn't look at the file; the missing row is noticed by
    // UpdateBatch.
    rs->Update();

    const auto error = CatchAppError([&] { rs->UpdateBatch(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), ErrorNumber::RowNotLocated);
    EXPECT_EQ(Raw().Ids(), (std::vector<qint64>{3, 12}));
    // The failed batch must end the transaction it opened itself, or later changes on this
    // connection would land in it.
    EXPECT_FALSE(connection_.InTransaction());
}

TEST_F(StoreRecordset, AFailingRowUndoesTheWholeBatch)
{
    auto rs = OpenRecordset(RowQuery(Id(0)));
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("good row")));
    rs->Update();
    rs->AddNew();
    rs->Fields(u"Id").SetValue(Variant(7)); // taken: the insert fails
    rs->Update();

    EXPECT_TRUE(CatchAppError([&] { rs->UpdateBatch(); }).has_value());
    // The first row was valid and would have had Id 13. Its absence shows that the batch is
    // written as a whole or not at all.
    EXPECT_EQ(Raw().Ids(), (std::vector<qint64>{3, 7, 12}));
    EXPECT_FALSE(connection_.InTransaction());
}

struct LockCase : NamedCase {
    LockTypeEnum lock;
};

const LockCase kLocks[] = {
    {{"read_only"}, adLockReadOnly},
    {{"pessimistic"}, adLockPessimistic},
    {{"optimistic"}, adLockOptimistic},
    {{"batch_optimistic"}, adLockBatchOptimistic},
};

class StoreRecordsetLock : public StoreRecordset, public testing::WithParamInterface<LockCase> {};

TEST_P(StoreRecordsetLock, IsTheOneOpenedWith)
{
    EXPECT_EQ(OpenRecordset(RowQuery(Id(7)), GetParam().lock)->LockType(), GetParam().lock);
}

INSTANTIATE_TEST_SUITE_P(StoreRecordset, StoreRecordsetLock, testing::ValuesIn(kLocks), CaseName());

TEST_F(StoreRecordset, AnExecutedStatementIsReadOnly)
{
    EXPECT_EQ(connection_.Execute(RowQuery(Id(7)))->LockType(), adLockReadOnly);
}

// Three separate reasons for a recordset to be read-only: the lock asked for, the way it was
// obtained, and a result computed by the query that belongs to no row of a table.
enum class ReadOnlySource { ReadOnlyLock, ExecutedStatement, NoBaseTable };

struct ReadOnlyCase : NamedCase {
    ReadOnlySource source;
    // A field that exists in that source's result, so that the refusal can't be for an unknown
    // name; MaxIdQuery has just T.
    const char16_t* field;
};

const ReadOnlyCase kReadOnlySources[] = {
    {{"read_only_lock"}, ReadOnlySource::ReadOnlyLock, u"Server_Name"},
    {{"executed_statement"}, ReadOnlySource::ExecutedStatement, u"Server_Name"},
    {{"no_base_table"}, ReadOnlySource::NoBaseTable, u"T"},
};

class StoreRecordsetReadOnly : public StoreRecordset, public testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(StoreRecordsetReadOnly, RefusesChanges)
{
    const ReadOnlyCase& c = GetParam();
    std::unique_ptr<Recordset> rs;
    switch (c.source) {
    case ReadOnlySource::ReadOnlyLock: rs = OpenRecordset(RowQuery(Id(7)), adLockReadOnly); break;
    case ReadOnlySource::ExecutedStatement: rs = connection_.Execute(RowQuery(Id(7))); break;
    // Opened with a lock that allows changes, so the missing table is the only reason left to
    // refuse them.
    case ReadOnlySource::NoBaseTable: rs = OpenRecordset(MaxIdQuery(), adLockOptimistic); break;
    }
    // Without a current row the write below would fail anyway, and the test would prove nothing
    // about read-only sources.
    ASSERT_FALSE(rs->Eof()) << "no row";
    EXPECT_TRUE(CatchAppError([&] { rs->Fields(c.field).SetValue(Variant(QStringLiteral("x"))); }).has_value());
    EXPECT_TRUE(CatchAppError([&] { rs->AddNew(); }).has_value());
    EXPECT_EQ(Raw().Value(7, "Server_Name"), Variant::Null());
}

INSTANTIATE_TEST_SUITE_P(StoreRecordset, StoreRecordsetReadOnly, testing::ValuesIn(kReadOnlySources), CaseName());

struct EofActionCase : NamedCase {
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*action)(Recordset&);
};

const EofActionCase kEofActions[] = {
    {{"read_a_field"}, [](Recordset& rs) { rs.Fields(u"Id").Value(); }},
    {{"write_a_field"}, [](Recordset& rs) { rs.Fields(u"Server_Name").SetValue(Variant(QStringLiteral("x"))); }},
    {{"update"}, [](Recordset& rs) { rs.Update(); }},
};

class StoreRecordsetOnEof : public StoreRecordset, public testing::WithParamInterface<EofActionCase> {};

TEST_P(StoreRecordsetOnEof, IsNoCurrentRecord)
{
    // Id 8 lies in the gap between 7 and 12, so the query is valid and finds nothing.
    auto rs = OpenRecordset(RowQuery(Id(8)));
    ASSERT_TRUE(rs->Eof());
    const auto error = CatchAppError([&] { GetParam().action(*rs); });
    ASSERT_TRUE(error.has_value());
    // The number is checked as well, because a write refused for another reason would also throw.
    EXPECT_EQ(error->number(), ErrorNumber::NoCurrentRecord);
}

INSTANTIATE_TEST_SUITE_P(StoreRecordset, StoreRecordsetOnEof, testing::ValuesIn(kEofActions), CaseName());

} // namespace
} // namespace quorlan::test_support
