/*
 * Turns the collected samples into three printed tables: ratios of medians against their goals,
 * the growth of those ratios from the smallest table size to the largest, and the plain series. A
 * fixed list of figures names the series that each ratio needs. A figure gets a row only at sizes
 * where its program and all its references have samples, so a skipped measurement drops out
 * quietly and only the notes can tell a reader why. Nothing is kept between the tables: each asks
 * the results for its medians again.
 */
#include "report.h"

#include "key_figures.h"
#include "startup_figures.h"
#include "tool_figures.h"
#include "windows_figures.h"

#include <algorithm>

namespace quorlan::bench {

namespace {

// A figure: the program's series against its reference, or against the
// larger of two references; a goal of 0 is none.
struct Figure {
    std::string name;
    std::string program;
    std::vector<std::string> references;
    double goal;
};

std::vector<Figure> Figures()
{
    std::vector<Figure> figures = {
        {"start-up to first frame", series::kWindowStartUp, {series::kBareStartUp, series::kWindowOpen}, 1.3},
        {"F4 (Previous) key to frame", series::kPreviousKey, {series::kBareKey}, 1.5},
        {"F5 (Next) key to frame", series::kNextKey, {series::kBareKey}, 1.5},
        {"F2 (New) key to frame", series::kNewKey, {series::kBareKey}, 1.5},
        {"window peak memory", series::kWindowMemory, {series::kFloorMemory}, 1.2},
        {"window peak memory, plain bare", series::kWindowMemory, {series::kBareMemory}, 0},
        {"Windows: start-up to first frame", series::kWineWindowStartUp, {series::kWineBareStartUp}, 0},
        {"Windows: start-up's last repaint", series::kWineWindowSettled, {series::kWineBareSettled}, 1.2},
        {"Windows: window peak memory", series::kWineWindowMemory, {series::kWineBareMemory}, 1.15},
    };
    // A command added to ToolCommandNames gets its two figures here by itself, but they print only
    // if its samples are stored under the names that ToolTime, ToolMemory and their reference
    // counterparts return.
    for (const std::string& command : ToolCommandNames()) {
        figures.push_back(
            {"tool " + command + " time", series::ToolTime(command), {series::ReferenceTime(command)}, 1.3});
        figures.push_back(
            {"tool " + command + " memory", series::ToolMemory(command), {series::ReferenceMemory(command)}, 2.0});
    }
    figures.push_back({"start-up, DefaultDb Null vs 0", series::kNullStartUp, {series::kZeroStartUp}, 1.15});
    figures.push_back({"start-up, file cache dropped",
                       series::kColdWindowStartUp,
                       {series::kColdBareStartUp, series::kColdWindowOpen},
                       0});
    return figures;
}

// The most a ratio may grow from the smallest table to the largest and still count as flat, one
// limit for all figures.
constexpr double kFlatGoal = 1.2;

// Peaks are in megabytes, every other series in milliseconds.
std::string UnitOf(const std::string& series)
{
    // The name alone decides: a series of peaks whose name lacks the word memory would be printed
    // as milliseconds, so new names must carry it.
    return series.find("memory") != std::string::npos ? "MB" : "ms";
}

// Every size at which the figure's series were all measured, smallest first.
std::vector<long> SizesOf(const Figure& figure, const Results& results)
{
    std::vector<long> sizes;
    for (const auto& key : results.Keys()) {
        // Not a structured binding: clang 14 lets no lambda capture one.
        const auto& name = key.first;
        const auto rows = key.second;
        if (name != figure.program || std::find(sizes.begin(), sizes.end(), rows) != sizes.end())
            continue;
        // One absent reference rules the size out, since the larger of two cannot be known from
        // one.
        const bool referenced = std::all_of(figure.references.begin(), figure.references.end(),
                                            [&](const std::string& reference) { return results.Has(reference, rows); });
        if (referenced)
            sizes.push_back(rows);
    }
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

struct Reference {
    double median;
    std::string name;
};

// A reference is taken only when its median is above 0, and on a tie the first listed stays. With
// references at 80 and 95 ms the 95 is returned, so a program at 114 ms has a ratio of 1.20.
Reference LargerReference(const Figure& figure, long rows, const Results& results)
{
    Reference larger{0, {}};
    for (const std::string& name : figure.references) {
        const double median = results.Median(name, rows);
        if (median > larger.median)
            larger = {median, name};
    }
    return larger;
}

// Expects a size from SizesOf, where all the figure's series have samples. The larger reference is
// chosen anew at each size, so one figure may be held against different series in different rows.
double Ratio(const Figure& figure, long rows, const Results& results)
{
    return results.Median(figure.program, rows) / LargerReference(figure, rows, results).median;
}

std::string Fixed(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Compares the unrounded value: 1.304 against a goal of 1.3 is printed as 1.30 and still gets NO.
const char* Met(double value, double goal)
{
    return value <= goal ? "yes" : "NO";
}

void PrintFigures(const Results& results, std::FILE* out)
{
    std::fprintf(out, "%-34s %9s %11s %11s %7s %6s %4s  %s\n", "figure", "rows", "program", "reference", "ratio",
                 "goal", "met", "reference is");
    for (const Figure& figure : Figures()) {
        const std::string unit = UnitOf(figure.program);
        for (const long rows : SizesOf(figure, results)) {
            const Reference reference = LargerReference(figure, rows, results);
            const double ratio = Ratio(figure, rows, results);
            const std::string goal = figure.goal > 0 ? Fixed(figure.goal) : "none";
            std::fprintf(out, "%-34s %9ld %8.2f %-2s %8.2f %-2s %7.2f %6s %4s  %s\n", figure.name.c_str(), rows,
                         results.Median(figure.program, rows), unit.c_str(), reference.median, unit.c_str(), ratio,
                         goal.c_str(), figure.goal > 0 ? Met(ratio, figure.goal) : "", reference.name.c_str());
        }
    }
}

void PrintFlatness(const Results& results, std::FILE* out)
{
    std::fprintf(out, "\n%-34s %19s %7s %6s %4s\n", "flat: ratio at largest / smallest", "rows", "ratio", "goal",
                 "met");
    for (const Figure& figure : Figures()) {
        const std::vector<long> sizes = SizesOf(figure, results);
        if (sizes.size() < 2 || figure.goal == 0)
            continue;
        // Dividing the two ratios cancels a slowdown that program and reference share. Ratios of
        // 1.10 at 10 rows and 1.21 at 1000000 give a growth of 1.10, which meets the limit of 1.2.
        const double growth = Ratio(figure, sizes.back(), results) / Ratio(figure, sizes.front(), results);
        const std::string span = std::to_string(sizes.front()) + " to " + std::to_string(sizes.back());
        std::fprintf(out, "%-34s %19s %7.2f %6.2f %4s\n", figure.name.c_str(), span.c_str(), growth, kFlatGoal,
                     Met(growth, kFlatGoal));
    }
}

void PrintSeries(const Results& results, std::FILE* out)
{
    std::fprintf(out, "\n%-52s %9s %10s %10s %10s %4s\n", "absolute: series", "rows", "median", "min", "max", "runs");
    for (const auto& [name, rows] : results.Keys()) {
        const std::vector<double>& values = results.Values(name, rows);
        // The iterators are read unchecked, which relies on each listed key having at least one
        // sample.
        const auto [least, most] = std::minmax_element(values.begin(), values.end());
        std::fprintf(out, "%-52s %9ld %7.2f %-2s %7.2f %-2s %7.2f %-2s %4zu\n", name.c_str(), rows,
                     results.Median(name, rows), UnitOf(name).c_str(), *least, UnitOf(name).c_str(), *most,
                     UnitOf(name).c_str(), values.size());
    }
}

} // namespace

void PrintReport(const Results& results, const std::vector<std::string>& notes, std::FILE* out)
{
    PrintFigures(results, out);
    PrintFlatness(results, out);
    for (const std::string& note : notes)
        std::fprintf(out, "\nnot measured: %s\n", note.c_str());
    PrintSeries(results, out);
    std::fflush(out);
}

} // namespace quorlan::bench
