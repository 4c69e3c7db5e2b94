#pragma once

// What both benchmark programs share: the timing of a command against its
// bare reference, and the bare connection itself.

#include "store/sqlite_handles.h"

#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace quorlan::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

// Runs untimed setup, then the measured command, then the bare work it
// stands for, once per iteration (each told the iteration's number); only the
// command's time is the iteration's, the ratio of the two goes to the
// counters.
template <typename Measured, typename Bare, typename Setup>
void TimeAgainstBare(benchmark::State& state, Measured measured, Bare bare, Setup setup)
{
    double measuredSeconds = 0, bareSeconds = 0;
    int turn = 0;
    for (auto _ : state) {
        setup(turn);
        const auto start = Clock::now();
        measured(turn);
        const auto measuredDone = Clock::now();
        bare(turn);
        const auto done = Clock::now();
        ++turn;
        state.SetIterationTime(Seconds(measuredDone - start));
        measuredSeconds += Seconds(measuredDone - start);
        bareSeconds += Seconds(done - measuredDone);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bare_ns"] = bareSeconds * 1e9 / iterations;
    state.counters["ratio"] = measuredSeconds / bareSeconds;
}

template <typename Measured, typename Bare>
void TimeAgainstBare(benchmark::State& state, Measured measured, Bare bare)
{
    TimeAgainstBare(state, measured, bare, [](int) {});
}

// The same file on a connection of its own, keyed and read once.
inline SqliteDatabase OpenBare(const QString& path, const QString& password)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    SqliteDatabase db(raw);
    const QByteArray key = password.toUtf8();
    if (rc != SQLITE_OK || sqlite3_key(raw, key.constData(), static_cast<int>(key.size())) != SQLITE_OK
        || sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the bare connection");
    return db;
}

inline SqliteStatement Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return SqliteStatement(statement);
}

} // namespace quorlan::bench
