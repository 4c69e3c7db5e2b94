#pragma once

// The bench's table: each figure a ratio of medians from this one run with
// its goal beside it (the start after the file cache is dropped has none),
// whether each stays flat from the smallest table to the largest, then every
// series' absolute times and sizes.

#include "results.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quorlan::bench {

// Notes are printed under the table: what could not be measured, and why.
void PrintReport(const Results& results, const std::vector<std::string>& notes, std::FILE* out);

} // namespace quorlan::bench
