#pragma once

namespace quorlan {

// Whether an open file lets users other than its owner read it: a file that
// holds secrets must be its owner's alone. An open descriptor, so that the
// file judged is the file read.
bool OthersMayRead(int fileDescriptor);

} // namespace quorlan
