#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace quorlan {

class Connection;

// One made-up company connection, with its password in plain text.
struct SampleRow {
    QString CompanyName;
    QString ServerName;
    QString DatabaseName;
    QString UserName;
    QString Password;
};

// The index-th sample row; the same index always gives the same row, on
// every platform, so that tests and benchmarks can rely on the values.
SampleRow MakeSampleRow(qint64 index);

// The most sample rows one call makes: enough to measure with, and a typing
// mistake on the command line cannot fill the disk.
constexpr qint64 kMostSampleRows = 1'000'000;

// Appends sample rows 0 .. count-1 (at most kMostSampleRows) to Config in one
// transaction, passwords scrambled with the key. Row 0 becomes the default
// unless the table has a default row already, so at most one row is ever
// marked. progress, when given, hears the number of rows written so far
// every 10,000 rows.
void InsertSampleRows(Connection& connection, qint64 count, quint8 passwordKey,
                      const std::function<void(qint64 written)>& progress = {});

} // namespace quorlan
