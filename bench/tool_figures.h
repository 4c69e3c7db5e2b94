#pragma once

// The administrator's tool as a script waits for it: the whole process,
// its time and peak memory, against the stock sqlcipher tool reading the
// same columns of the same file in its tab-separated mode (its SQLite has
// no JSON), and for check against its integrity check and the same queries;
// each command and its reference in turn.

#include "programs.h"
#include "results.h"

#include <string>
#include <vector>

namespace quorlan::bench {

// As the table names them.
const std::vector<std::string>& ToolCommandNames();

namespace series {
std::string ToolTime(const std::string& command);
std::string ToolMemory(const std::string& command);
std::string ReferenceTime(const std::string& command);
std::string ReferenceMemory(const std::string& command);
} // namespace series

void MeasureTools(const Places& places, const std::string& programFolder, long rows, int runs, Results& results);

} // namespace quorlan::bench
