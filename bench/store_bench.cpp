// The window's Previous/Next steps and saves through the store, each timed
// against the same work done with one bare prepared SQLite statement on the
// same file, on a connection of its own. Time is the store's; bare_ns and
// ratio are the counters.

#include "store/deployment_settings.h"
#include "store/settings_store.h"
#include "store/password_scrambling.h"
#include "settings_db/sample_rows.h"
#include "store/settings_file.h"
#include "store/sqlite_handles.h"
#include "store/statements.h"

#include <QTemporaryDir>

#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace quorlan {
namespace {

using bench::OpenBare;
using bench::Prepare;
using bench::TimeAgainstBare;

constexpr std::array<QStringView, 8> kColumns = {u"Id",        u"Company_name",  u"Server_Name",   u"DataBase_Name",
                                                 u"User_Name", u"DataBase_Type", u"User_Password", u"DefaultDb"};
constexpr const char* kBarePrevious = "SELECT * FROM Config WHERE Id < ?1 ORDER BY Id DESC LIMIT 1";
constexpr const char* kBareNext = "SELECT * FROM Config WHERE Id > ?1 ORDER BY Id LIMIT 1";
constexpr const char* kBareWrite =
    "UPDATE Config SET Company_name = ?1, Server_Name = ?2, DataBase_Name = ?3, DataBase_Type = ?4,"
    " User_Name = ?5, User_Password = ?6, DefaultDb = ?7 WHERE Id = ?8";

// One settings file of a given size, made once per process; the bare
// statements are declared after their connection, so they are finalized
// before it closes.
struct SampleTable {
    qint64 rows = 0;
    SettingsStore state;
    SqliteDatabase bare;
    SqliteStatement previous, next, write;
};

SampleTable& Table(qint64 rows)
{
    static QTemporaryDir folder;
    static std::map<qint64, std::unique_ptr<SampleTable>> tables;
    auto& table = tables[rows];
    if (!table) {
        const DeploymentSettings settings = DeploymentSettings::Defaults();
        const QString path = folder.filePath(QStringLiteral("rows-%1.db").arg(rows));
        table = std::make_unique<SampleTable>();
        table->rows = rows;
        CreateSettingsDatabase(path, settings.DatabasePassword);
        Connection& connection = table->state.DbConnection;
        connection.Open(path, settings.DatabasePassword, settings.BusyTimeoutMs);
        InsertSampleRows(connection, rows, settings.PasswordKey);
        table->bare = OpenBare(path, settings.DatabasePassword);
        table->previous = Prepare(table->bare.get(), kBarePrevious);
        table->next = Prepare(table->bare.get(), kBareNext);
        table->write = Prepare(table->bare.get(), kBareWrite);
    }
    return *table;
}

// Up to 1000 neighbouring Ids in the middle of the table, walked over and
// over, so that every size does the same work on pages already in memory.
class IdWalk {
public:
    IdWalk(qint64 rows, bool backwards)
        : span_(std::min<qint64>(rows - 1, 1000)), first_(1 + (rows - 1 - span_) / 2), backwards_(backwards)
    {}
    // An Id with a row before it (backwards) or after it (forwards).
    qint64 Next()
    {
        step_ = (step_ + 1) % span_;
        return backwards_ ? first_ + span_ - step_ : first_ + step_;
    }

private:
    qint64 span_, first_;
    bool backwards_;
    qint64 step_ = -1;
};

void ReadFields(Recordset& recordset)
{
    for (const QStringView column : kColumns)
        benchmark::DoNotOptimize(recordset.Fields(column).Value());
}

// Copies each column out, as a caller that keeps the row must.
void BareRead(sqlite3_stmt* statement, qint64 id)
{
    StatementUse use(statement);
    sqlite3_bind_int64(statement, 1, id);
    if (sqlite3_step(statement) != SQLITE_ROW)
        throw std::runtime_error("no row");
    benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
    for (int column = 1; column < 7; ++column) {
        const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
        QString text = QString::fromUtf16(units, sqlite3_column_bytes16(statement, column) / 2);
        benchmark::DoNotOptimize(text);
    }
    benchmark::DoNotOptimize(sqlite3_column_int64(statement, 7));
}

void Step(benchmark::State& state, bool backwards)
{
    SampleTable& table = Table(state.range(0));
    sqlite3_stmt* bare = backwards ? table.previous.get() : table.next.get();
    IdWalk walk(table.rows, backwards);
    qint64 id = 0;
    TimeAgainstBare(
        state,
        [&](int) {
            id = walk.Next();
            table.state.ReopenRecordset(backwards ? PreviousRowQuery(id) : NextRowQuery(id), adOpenStatic,
                                        adLockBatchOptimistic, adCmdText);
            ReadFields(table.state.DbRecordset);
        },
        [&](int) { BareRead(bare, id); });
}

void BM_PreviousStep(benchmark::State& state)
{
    Step(state, true);
}
void BM_NextStep(benchmark::State& state)
{
    Step(state, false);
}

// Two sets of values, so that every save changes the row.
struct RowValues {
    QString company, server, database, type, user, storedPassword;
};

std::array<RowValues, 2> SaveValues()
{
    const quint8 key = DeploymentSettings::Defaults().PasswordKey;
    std::array<RowValues, 2> values;
    for (int i = 0; i < 2; ++i) {
        const SampleRow row = MakeSampleRow(7 + i);
        values[i] = {row.CompanyName,  row.ServerName,
                     row.DatabaseName, QStringLiteral("SQL Server Authentication"),
                     row.UserName,     EncodePassword(row.Password, key)};
    }
    return values;
}

void StoreWrite(SettingsStore& state, qint64 id, const RowValues& values, int defaultDb)
{
    state.ReopenRecordset(RowQuery(id), adOpenDynamic, adLockBatchOptimistic, adCmdUnspecified);
    Recordset& recordset = state.DbRecordset;
    recordset.Fields(u"Company_name").SetValue(Variant(values.company));
    recordset.Fields(u"Server_Name").SetValue(Variant(values.server));
    recordset.Fields(u"DataBase_Name").SetValue(Variant(values.database));
    recordset.Fields(u"DataBase_Type").SetValue(Variant(values.type));
    recordset.Fields(u"User_Name").SetValue(Variant(values.user));
    recordset.Fields(u"User_Password").SetValue(Variant(values.storedPassword));
    recordset.Fields(u"DefaultDb").SetValue(Variant(defaultDb));
    recordset.Update();
    recordset.UpdateBatch();
}

void BindText(sqlite3_stmt* statement, int index, const QString& text)
{
    sqlite3_bind_text16(statement, index, text.utf16(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
}

// One UPDATE in autocommit: a transaction of its own.
void BareWrite(sqlite3_stmt* statement, qint64 id, const RowValues& values, int defaultDb)
{
    StatementUse use(statement);
    BindText(statement, 1, values.company);
    BindText(statement, 2, values.server);
    BindText(statement, 3, values.database);
    BindText(statement, 4, values.type);
    BindText(statement, 5, values.user);
    BindText(statement, 6, values.storedPassword);
    sqlite3_bind_int(statement, 7, defaultDb);
    sqlite3_bind_int64(statement, 8, id);
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw std::runtime_error("write failed");
}

void BM_Save(benchmark::State& state)
{
    SampleTable& table = Table(state.range(0));
    const auto values = SaveValues();
    const qint64 id = table.rows / 2;
    TimeAgainstBare(
        state, [&](int turn) { StoreWrite(table.state, id, values[turn % 2], 0); },
        [&](int turn) { BareWrite(table.write.get(), id, values[(turn + 1) % 2], 0); });
}

// range(1) = 0: the same row is saved as the default again and again;
// range(1) = 1: the default moves between two rows, so each save clears one.
void BM_SaveAsDefault(benchmark::State& state)
{
    SampleTable& table = Table(state.range(0));
    const bool moving = state.range(1) != 0;
    const auto values = SaveValues();
    const std::array<qint64, 2> ids = {table.rows / 4 + 1, table.rows * 3 / 4};
    Connection& connection = table.state.DbConnection;
    const auto idOf = [&](int turn) { return moving ? ids[turn % 2] : ids[0]; };
    TimeAgainstBare(
        state,
        [&](int turn) {
            connection.BeginTrans();
            ClearOtherDefaults(connection, static_cast<qint32>(idOf(turn)));
            StoreWrite(table.state, idOf(turn), values[turn % 2], 1);
            connection.CommitTrans();
        },
        [&](int turn) { BareWrite(table.write.get(), idOf(turn), values[(turn + 1) % 2], 1); });
}

BENCHMARK(BM_PreviousStep)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime();
BENCHMARK(BM_NextStep)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime();
BENCHMARK(BM_Save)->Arg(10)->Arg(10'000)->Arg(1'000'000)->UseManualTime();
BENCHMARK(BM_SaveAsDefault)->ArgsProduct({{10, 10'000, 1'000'000}, {0, 1}})->UseManualTime();

} // namespace
} // namespace quorlan

BENCHMARK_MAIN();
