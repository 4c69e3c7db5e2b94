#pragma once

#include <QString>

namespace quorlan {

// The folder of the running program's file, links resolved, asked of the
// operating system rather than the toolkit, so that it can be known before
// the toolkit has started; empty when the system cannot tell.
QString RunningProgramFolder();

} // namespace quorlan
