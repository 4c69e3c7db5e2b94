#pragma once

#include <QString>

namespace quorlan {

// What stands at a path, links followed. A stream (a pipe or a character
// device) is written into as it is and never replaced; Other is what is
// neither written into nor replaced: a socket, a block device, a link that
// goes round in a circle.
enum class FileKind { Missing, RegularFile, Folder, Stream, Other };

FileKind KindOfFile(const QString& path);

// Whether both paths stand for one existing file, whatever their names say
// (links, hard links, "..", another spelling): the same device and file
// number.
bool AreOneFile(const QString& first, const QString& second);

} // namespace quorlan
