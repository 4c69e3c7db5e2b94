#pragma once

// The samples the frame benchmarks take, one a run, kept by series (what
// was timed or weighed) and table size; figures are made of their medians.

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorlan::bench {

class Results {
public:
    void Add(const std::string& series, long rows, double value);
    bool Has(const std::string& series, long rows) const;
    double Median(const std::string& series, long rows) const;
    const std::vector<double>& Values(const std::string& series, long rows) const;

    // In the order the series were first added.
    std::vector<std::pair<std::string, long>> Keys() const { return order_; }

private:
    std::map<std::pair<std::string, long>, std::vector<double>> samples_;
    std::vector<std::pair<std::string, long>> order_;
};

// The units the figures show.
inline double Milliseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

inline double Megabytes(long kilobytes)
{
    return static_cast<double>(kilobytes) / 1024.0;
}

} // namespace quorlan::bench
