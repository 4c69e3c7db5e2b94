#pragma once

#include <QString>

namespace quorlan {

// The folder of the running program's file, links resolved, asked of the
// operating system rather than Qt, so that it can be known before
// Qt has started; empty when the system cannot tell.
QString RunningProgramFolder();

} // namespace quorlan
