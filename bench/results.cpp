/*
 * Stores samples by series and row count, and notes each such pair in a list when its first value
 * arrives, so the order of arrival survives the map's sorting.
 */
#include "results.h"

#include <algorithm>
#include <stdexcept>

namespace quorlan::bench {

void Results::Add(const std::string& series, long rows, double value)
{
    const auto key = std::make_pair(series, rows);
    // A new key gets an empty vector here, which is how the first sample is told from later ones.
    auto& values = samples_[key];
    if (values.empty())
        order_.push_back(key);
    values.push_back(value);
}

bool Results::Has(const std::string& series, long rows) const
{
    return samples_.count({series, rows}) != 0;
}

const std::vector<double>& Results::Values(const std::string& series, long rows) const
{
    const auto found = samples_.find({series, rows});
    if (found == samples_.end())
        throw std::logic_error("no samples of " + series + " at " + std::to_string(rows) + " rows");
    return found->second;
}

double Results::Median(const std::string& series, long rows) const
{
    std::vector<double> sorted = Values(series, rows);
    std::sort(sorted.begin(), sorted.end());
    // With four samples 1, 2, 4 and 9, middle is 2 and the result is (2 + 4) / 2 = 3.
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

} // namespace quorlan::bench
