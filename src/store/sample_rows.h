#pragma once

#include <QString>
#include <QtGlobal>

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

// Appends sample rows 0 .. count-1 to Config in one transaction, passwords
// scrambled with the key. Row 0 becomes the default unless the table has a
// default row already, so at most one row is ever marked.
void InsertSampleRows(Connection& connection, qint64 count, quint8 passwordKey);

} // namespace quorlan
