#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace quorlan {

class Connection;

// One thing wrong with a settings file, with the error number the standard
// report gives it.
struct FileFault {
    long number;
    QString description;
};

// What keeps the window from reading Config: a missing column, an Id that is
// not a whole number, a DefaultDb that reads as neither true nor false. Each
// names the column, and the row by its place in the table.
std::vector<FileFault> FindTableFaults(Connection& connection);

// Tells a settings file from a damaged or foreign one before the window
// reads it: the first of FindTableFaults as an AppError.
void CheckSettingsTable(Connection& connection);

// Everything an administrator's check looks at, nothing written:
// SQLCipher's integrity check, the table's faults, Config as a view, an Id
// beyond 32 bits, a blob or a number in a text column or a password, more
// than one default row, and stored passwords that do not decode to
// characters of the code page.
std::vector<FileFault> FindFileFaults(Connection& connection, quint8 passwordKey);

} // namespace quorlan
