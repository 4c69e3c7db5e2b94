#pragma once

#include "config_rows.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace quorlan {

// The read-only window of the stand-in main program: one line per company,
// the default one in bold with a mark.
std::unique_ptr<QWidget> MakeListingWindow(const std::vector<ListedRow>& rows);

} // namespace quorlan
