#pragma once

#include <QString>

namespace quorlan {

enum class MoveOutcome { Moved, TargetExists, Failed };

// Gives a finished file its final name in one step, in the same folder, and
// never over a file that stands at target (one that appeared meanwhile
// stays as it is). On Failed, error holds the system's reason and source
// is still there.
MoveOutcome MoveFileNoReplace(const QString& source, const QString& target, QString& error);

} // namespace quorlan
