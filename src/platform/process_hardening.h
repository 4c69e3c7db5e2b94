#pragma once

namespace quorlan {

// The process holds the settings file's key and, while a row is shown, one
// clear password: keep both out of core files, as password managers do.
// Called first thing at start.
void KeepSecretsOutOfCoreDumps();

} // namespace quorlan
