/*
 * Checks three conversions against tables of inputs: text to a double, a double to a 32-bit
 * integer, and a Variant to a boolean. In the last two an empty expected value means that the
 * conversion must throw, and ErrorNumberOf turns the AppError into a number to compare. A table
 * runs within one test, so SCOPED_TRACE tells which row failed.
 */
#include "store/variant.h"

#include "qt_print.h"
#include "store/app_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace quorlan {
namespace {

// Gives the number of the AppError that the action throws, or nothing when it returns normally. An
// empty optional equals no number, so a conversion that fails to throw fails the comparison. Other
// exception types pass through to the test.
template <class Action>
std::optional<long> ErrorNumberOf(Action&& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.number();
    }
    return std::nullopt;
}

// Blanks are skipped even between digits, so "1 2" is 12. Reading stops where the number cannot go
// on: "1.5.2" gives 1.5, and "1e" gives 1 because the exponent has no digits. Text without a
// number gives 0, not an error.
TEST(Variant, LeadingNumber)
{
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"12abc", 12},   {"  7", 7},     {"abc", 0},     {"-3", -3},       {"1e3", 1000},
        {"", 0},         {"1 2", 12},    {"\t\n5", 5},   {"1.5.2", 1.5},   {".5", 0.5},
        {"1e", 1},       {"1e-2", 0.01}, {"-", 0},       {"+4x", 4},       {"12,5", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromLatin1(c.text)), c.expected);
    }
}

// Halves go to the even neighbour, and the range applies to the rounded value. The two ends differ
// for that reason: the lowest qint32 is even and draws its half inwards, the highest is odd and
// pushes its half out.
TEST(Variant, RoundToInt32)
{
    // NaN compares false with every bound, so a check only for "too small" or "too large" would
    // let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        std::optional<qint32> expected;   // nothing: overflow
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {0.5, 0},
        {1.5, 2},
        {2.4999, 2},
        {2147483647.0, 2147483647},
        {-2147483648.0, std::numeric_limits<qint32>::min()},
        {-2147483648.5, std::numeric_limits<qint32>::min()},   // the even neighbour fits
        {2147483647.5, std::nullopt},                          // rounds up to 2^31
        {2147483648.0, std::nullopt},
        {-2147483649.0, std::nullopt},
        {nan, std::nullopt},
        {infinity, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.expected) {
            EXPECT_EQ(RoundToInt32(c.value), *c.expected);
        } else {
            EXPECT_EQ(ErrorNumberOf([&] { RoundToInt32(c.value); }), ErrorNumber::Overflow);
        }
    }
}

// Text must be a number as a whole, blanks around it aside, or True or False: "1x" is a mismatch
// although LeadingNumber would read 1. Empty is false, but empty text is a mismatch and Null has
// an error of its own.
TEST(Variant, ToBoolean)
{
    const struct {
        const char* name;
        Variant value;
        std::optional<bool> expected;   // nothing: an error
        // Read only when expected is empty, so rows with a result leave it at 0.
        long error = 0;
    } cases[] = {
        {"integer 5", Variant(5), true},
        {"integer -1", Variant(-1), true},
        {"integer 0", Variant(0), false},
        {"True", Variant(QStringLiteral("True")), true},
        {"true", Variant(QStringLiteral("true")), true},
        {"False", Variant(QStringLiteral("False")), false},
        {"text 1", Variant(QStringLiteral("1")), true},
        {"text 0", Variant(QStringLiteral("0")), false},
        {"text -1", Variant(QStringLiteral(" -1 ")), true},
        {"text x", Variant(QStringLiteral("x")), std::nullopt, ErrorNumber::TypeMismatch},
        {"text 1x", Variant(QStringLiteral("1x")), std::nullopt, ErrorNumber::TypeMismatch},
        {"empty text", Variant(QString()), std::nullopt, ErrorNumber::TypeMismatch},
        {"Empty", Variant(), false},
        {"Null", Variant::Null(), std::nullopt, ErrorNumber::InvalidUseOfNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            EXPECT_EQ(ToBoolean(c.value), *c.expected);
        } else {
            EXPECT_EQ(ErrorNumberOf([&] { ToBoolean(c.value); }), c.error);
        }
    }
}

} // namespace
} // namespace quorlan
