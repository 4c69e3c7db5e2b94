#pragma once

namespace quorlan {

// The process holds the settings file's key and, while a row is shown, one
// clear password: keep both out of core files, as password managers do, and
// (on Windows) keep libraries planted in the current folder or on PATH from
// loading into it. Called first thing at start.
void ProtectProcessSecrets();

} // namespace quorlan
