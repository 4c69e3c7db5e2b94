#pragma once

#include <QString>

namespace quorlan {

// Whether an open file lets users other than its owner read it: a file that
// holds secrets must be its owner's alone. An open descriptor, so that the
// file judged is the file read. On Windows the system and the
// administrators, who may take any file anyway, do not count as others.
bool OthersMayRead(int fileDescriptor);

enum class NewFileOutcome { Made, Exists, Failed };

// Makes a new, empty file at path that only this user may read or write
// (mode 0600; on Windows an access list of its own for the user, the system
// and the administrators, none taken over from the folder). Anything that
// stands at path already is left as it is (Exists). Unless Made, error holds
// the system's reason.
NewFileOutcome CreateOwnersFile(const QString& path, QString& error);

} // namespace quorlan
