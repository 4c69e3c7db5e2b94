#pragma once

#include <QIcon>
#include <QPixmap>

namespace quorlan {

// The window's own picture, a small settings sheet: drawn, not a file, so
// that every size is sharp.
QPixmap DrawWindowIcon(int size);

// The window's icon: its 16 x 16 picture.
QIcon WindowIcon();

} // namespace quorlan
