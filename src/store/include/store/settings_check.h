#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace quorlan {

class Connection;
class Variant;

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

// What a row's DefaultDb means, the one rule of every program that reads
// or writes it: Null and 0 are not the default, any other whole number is,
// and a text that reads as True, False or a whole number means that;
// nothing for any other value.
std::optional<bool> ReadDefaultFlag(const Variant& value);
// "is neither true nor false: VALUE", the value quoted as a message quotes
// the file's text: how every program refuses a flag ReadDefaultFlag does not read.
QString NotAFlag(const Variant& value);

// Tells a settings file from a damaged or foreign one before the window
// reads it: the first of FindTableFaults as an AppError.
void CheckSettingsTable(Connection& connection);

// Everything an administrator's check looks at, nothing written:
// SQLCipher's integrity check (a page that does not decrypt is an AppError
// that calls the file damaged), the table's faults, Config as a view,
// triggers, views and indexes the programs did not make, an Id beyond 32
// bits, a blob or a number in a text column or a password, more than one
// default row, and stored passwords that do not decode to characters of
// the code page.
std::vector<FileFault> FindFileFaults(Connection& connection, quint8 passwordKey);

} // namespace quorlan
