#pragma once

#include <QString>

#include <functional>

namespace quorlan {

class Connection;

// The settings database beside the program: <program folder>/Data/Vortaq.DLL.
QString SettingsFilePath(const QString& programFolder);

// The statement of the one index a settings file is made with, as
// SQLCipher keeps it: what the check tells from indexes added by others.
const char* DefaultRowsIndexStatement();

// Makes a new settings database with the table Config; fill, when given,
// writes its first rows through a connection to it. The file appears at
// filePath only once it is whole (made under a temporary name beside it).
// An existing file is never overwritten, not even one that appears while
// the new one is made; on failure nothing is left behind.
void CreateSettingsDatabase(const QString& filePath, const QString& databasePassword,
                            const std::function<void(Connection&)>& fill = {});

} // namespace quorlan
