#pragma once

#include <QString>

namespace quorlan {

// Replaces target by a copy of source, whole or not at all: the copy is
// written beside the target, flushed to the disk, and only then renamed over
// it. On any failure (a full disk, a read error) the old target stays as it
// was and no temporary file is left. A new target is readable by its owner
// alone; an existing one keeps its own permissions.
bool ReplaceFileWhole(const QString& source, const QString& target);

} // namespace quorlan
