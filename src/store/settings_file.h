#pragma once

#include <QString>

namespace quorlan {

// The settings database beside the program: <program folder>/Data/Vortaq.DLL.
QString SettingsFilePath(const QString& programFolder);

// Makes a new, empty settings database with the table Config. An existing
// file is never overwritten; on failure nothing is left behind.
void CreateSettingsDatabase(const QString& filePath, const QString& databasePassword);

} // namespace quorlan
