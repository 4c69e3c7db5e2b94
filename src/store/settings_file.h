#pragma once

#include <QString>

namespace quorlan {

class Connection;

// The settings database beside the program: <program folder>/Data/Vortaq.DLL.
QString SettingsFilePath(const QString& programFolder);

// Makes a new, empty settings database with the table Config. An existing
// file is never overwritten; on failure nothing is left behind.
void CreateSettingsDatabase(const QString& filePath, const QString& databasePassword);

// Tells a settings file from a damaged or foreign one before the window reads
// it: Config must have every column the window binds, an Id that is a whole
// number in every row and a DefaultDb that reads as true or false. The
// AppError names what is wrong: the column, and the row by its place in the
// table.
void CheckSettingsTable(Connection& connection);

} // namespace quorlan
