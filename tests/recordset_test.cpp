#include "store_fixture.h"

#include <functional>

namespace quorlan::testing_support {
namespace {

SqlParameter Id(qint64 id)
{
    return id;
}

class StoreRecordset : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // An ASSERT that fails in the base SetUp only leaves that function, so without this check
        // rows would be inserted into a store that was not set up.
        if (!HasFatalFailure())
            InsertRows({3, 7, 12});
    }

    // Appends one row holding the text in the column and returns its Id.
    qint64 AddRow(const char16_t* column, const Variant& value)
    {
        // No row has Id 0, so the recordset opens empty and the only row in it is the appended
        // one.
        auto rs = OpenRecordset(RowQuery(Id(0)));
        rs->AddNew();
        rs->Fields(column).SetValue(value);
        rs->Update();
        rs->UpdateBatch();
        // UpdateBatch has filled the Id field with the number the file assigned, 13 while 12 is
        // the highest.
        return rs->Fields(u"Id").Value().integer();
    }

    // The row must exist: with an unknown Id the recordset is at its end and the write raises
    // NoCurrentRecord.
    void SetServerName(qint64 id, const QString& server)
    {
        auto rs = OpenRecordset(RowQuery(Id(id)));
        rs->Fields(u"Server_Name").SetValue(Variant(server));
        rs->Update();
        rs->UpdateBatch();
    }
};

TEST_F(StoreRecordset, AddNewAppendsARowAndLearnsItsId)
{
    auto rs = OpenRecordset(RowQuery(Id(0)));
    ASSERT_TRUE(rs->Eof());
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("\u0634\u0631\u06A9\u062A")));
    rs->Fields(u"Server_Name").SetValue(Variant(QStringLiteral("srv01")));
    rs->Fields(u"DefaultDb").SetValue(Variant::Boolean(true));
    rs->Update();
    rs->UpdateBatch();

    EXPECT_EQ(rs->Fields(u"Id").Value(), Variant(13));
    RawDatabase raw = Raw();
    EXPECT_EQ(raw.Ids(), (std::vector<qint64>{3, 7, 12, 13}));
    EXPECT_EQ(raw.Value(13, "Company_name"), Variant(QStringLiteral("\u0634\u0631\u06A9\u062A")));
    EXPECT_EQ(raw.Value(13, "Server_Name"), Variant(QStringLiteral("srv01")));
    EXPECT_TRUE(ToBoolean(raw.Value(13, "DefaultDb").value_or(Variant())));
    EXPECT_EQ(raw.Value(13, "User_Name"), Variant::Null());
}

TEST_F(StoreRecordset, AddNewOnAnEmptyTableStartsAtOne)
{
    Raw().Exec("DELETE FROM Config; DELETE FROM sqlite_sequence;");
    EXPECT_EQ(AddRow(u"Company_name", Variant(QStringLiteral("first"))), 1);
}

TEST_F(StoreRecordset, UpdateChangesTheRowInPlace)
{
    SetServerName(7, QStringLiteral("srv-new"));

    RawDatabase raw = Raw();
    EXPECT_EQ(raw.Ids(), (std::vector<qint64>{3, 7, 12}));
    EXPECT_EQ(raw.Value(7, "Server_Name"), Variant(QStringLiteral("srv-new")));
    EXPECT_EQ(raw.Value(7, "Company_name"), Variant(CompanyOf(7)));
    EXPECT_EQ(raw.Value(3, "Server_Name"), Variant::Null());
    EXPECT_EQ(raw.Value(12, "Server_Name"), Variant::Null());
}

TEST_F(StoreRecordset, EmptyTextIsStoredAsTextNotNull)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {{"null QString", QString()}, {"empty literal", QStringLiteral("")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = AddRow(u"User_Name", Variant(c.text));
        EXPECT_EQ(Raw().TypeOf(id, "User_Name"), QStringLiteral("text"));
        auto rs = connection_.Execute(RowQuery(Id(id)));
        EXPECT_EQ(rs->Fields(u"User_Name").Value(), Variant(QString()));
    }
}

// Stored passwords are scrambled and may hold any code unit, U+0000 included.
TEST_F(StoreRecordset, EveryCodeUnitSurvivesAWriteAndARead)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"only U+0000", QString(QChar(u'\0'))},
        {"U+0000 inside", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")},
        {"U+0000 at both ends", QChar(u'\0') + QStringLiteral("mid") + QChar(u'\0')},
        {"control characters", QStringLiteral("\x01\x02\x1B\x1F\x7F")},
        {"line ends and tabs", QStringLiteral("\t\r\n\r")},
        {"spaces at both ends", QStringLiteral("  padded  ")},
        {"only spaces", QStringLiteral("   ")},
        {"format characters", QStringLiteral("\u200C\u200E\u200F\u00A0")},
        {"Arabic letters", QStringLiteral("\u0627\u064A\u06A9")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = AddRow(u"User_Password", Variant(c.text));
        EXPECT_TRUE(Raw().Value(id, "User_Password") == Variant(c.text));
        auto rs = connection_.Execute(RowQuery(Id(id)));
        EXPECT_FALSE(rs->Eof());
        if (!rs->Eof())
            EXPECT_TRUE(rs->Fields(u"User_Password").Value() == Variant(c.text));
    }
}

// Two kinds of change wait together: an edit of row 7 and an appended row. AddNew moves on to the
// new row without losing the edit already closed by Update.
TEST_F(StoreRecordset, ChangesReachTheFileOnlyWithUpdateBatch)
{
    auto rs = OpenRecordset(RowQuery(Id(7)));
    rs->Fields(u"Server_Name").SetValue(Variant(QStringLiteral("pending")));
    rs->Update();
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("pending row")));
    rs->Update();

    {
        // The block ends this object's life before UpdateBatch writes.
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

TEST_F(StoreRecordset, UpdateBatchInsideATransactionFollowsItsOutcome)
{
    const struct {
        const char* name;
        bool commit;
    } cases[] = {{"commit", true}, {"rollback", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetServerName(7, QStringLiteral("before"));

        connection_.BeginTrans();
        SetServerName(7, QStringLiteral("inside"));
        auto rs = OpenRecordset(RowQuery(Id(0)));
        rs->AddNew();
        rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("inside")));
        rs->Update();
        rs->UpdateBatch();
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
        EXPECT_EQ(connection_.Execute(RowQuery(Id(7)))->Fields(u"Server_Name").Value(), expected);
    }
}

TEST_F(StoreRecordset, UpdatingARowDeletedMeanwhileFails)
{
    auto rs = OpenRecordset(RowQuery(Id(7)));
    ASSERT_TRUE(Raw().Exec("DELETE FROM Config WHERE Id = 7"));
    rs->Fields(u"Server_Name").SetValue(Variant(QStringLiteral("lost")));
    rs->Update();

    const auto error = CatchAppError([&] { rs->UpdateBatch(); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), ErrorNumber::RowNotLocated);
    EXPECT_EQ(Raw().Ids(), (std::vector<qint64>{3, 12}));
    EXPECT_FALSE(connection_.InTransaction());
}

// The good row comes first in the batch, so it would be left behind as 13 if the rows were written
// independently. Finding just 3, 7 and 12 shows that it was taken back.
TEST_F(StoreRecordset, AFailingRowUndoesTheWholeBatch)
{
    auto rs = OpenRecordset(RowQuery(Id(0)));
    rs->AddNew();
    rs->Fields(u"Company_name").SetValue(Variant(QStringLiteral("good row")));
    rs->Update();
    rs->AddNew();
    rs->Fields(u"Id").SetValue(Variant(7));   // taken: the insert fails
    rs->Update();

    EXPECT_TRUE(CatchAppError([&] { rs->UpdateBatch(); }).has_value());
    EXPECT_EQ(Raw().Ids(), (std::vector<qint64>{3, 7, 12}));
    EXPECT_FALSE(connection_.InTransaction());
}

TEST_F(StoreRecordset, LockTypeIsTheOneOpenedWith)
{
    for (LockTypeEnum lock : {adLockReadOnly, adLockPessimistic, adLockOptimistic, adLockBatchOptimistic}) {
        SCOPED_TRACE(lock);
        EXPECT_EQ(OpenRecordset(RowQuery(Id(7)), lock)->LockType(), lock);
    }
    EXPECT_EQ(connection_.Execute(RowQuery(Id(7)))->LockType(), adLockReadOnly);
}

TEST_F(StoreRecordset, ReadOnlyRecordsetsRefuseChanges)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<Recordset>()> open;
        const char16_t* field;
    } sources[] = {
        {"read-only lock", [&] { return OpenRecordset(RowQuery(Id(7)), adLockReadOnly); }, u"Server_Name"},
        {"executed statement", [&] { return connection_.Execute(RowQuery(Id(7))); }, u"Server_Name"},
        {"no base table", [&] { return OpenRecordset(MaxIdQuery(), adLockOptimistic); }, u"T"},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        auto rs = source.open();
        if (rs->Eof()) {
            ADD_FAILURE() << "no row";
            continue;
        }
        EXPECT_TRUE(CatchAppError([&] { rs->Fields(source.field).SetValue(Variant(QStringLiteral("x"))); }).has_value());
        EXPECT_TRUE(CatchAppError([&] { rs->AddNew(); }).has_value());
    }
    EXPECT_EQ(Raw().Value(7, "Server_Name"), Variant::Null());
}

TEST_F(StoreRecordset, NoCurrentRecordOnEof)
{
    auto rs = OpenRecordset(RowQuery(Id(8)));
    ASSERT_TRUE(rs->Eof());
    const struct {
        const char* name;
        std::function<void()> action;
    } actions[] = {
        {"read a field", [&] { rs->Fields(u"Id").Value(); }},
        {"write a field", [&] { rs->Fields(u"Server_Name").SetValue(Variant(QStringLiteral("x"))); }},
        {"update", [&] { rs->Update(); }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        const auto error = CatchAppError(a.action);
        EXPECT_TRUE(error.has_value());
        if (error)
            EXPECT_EQ(error->number(), ErrorNumber::NoCurrentRecord);
    }
}

} // namespace
} // namespace quorlan::testing_support
