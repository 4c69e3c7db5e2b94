#include "store/variant.h"

#include "qt_print.h"
#include "store/app_error.h"
#include "support/named_case.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace quorlan {
namespace {

using test_support::CaseName;
using test_support::NamedCase;

// A value becomes a Variant only where the code says which kind; true never
// becomes the Integer 1.
static_assert(!std::is_convertible_v<qint64, Variant> && !std::is_convertible_v<int, Variant>);
static_assert(!std::is_convertible_v<QString, Variant>);
static_assert(!std::is_constructible_v<Variant, bool>);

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

struct LeadingNumberCase : NamedCase {
    const char* text;
    double expected;
};

void PrintTo(const LeadingNumberCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

const LeadingNumberCase kLeadingNumbers[] = {
    {{"digits_then_letters"}, "12abc", 12},
    {{"blanks_before"}, "  7", 7},
    {{"letters_only"}, "abc", 0},
    {{"negative"}, "-3", -3},
    {{"exponent"}, "1e3", 1000},
    {{"empty"}, "", 0},
    {{"blank_between_digits"}, "1 2", 12},
    {{"tab_and_line_end_before"}, "\t\n5", 5},
    {{"two_points"}, "1.5.2", 1.5},
    {{"point_first"}, ".5", 0.5},
    {{"exponent_without_digits"}, "1e", 1},
    {{"negative_exponent"}, "1e-2", 0.01},
    {{"sign_alone"}, "-", 0},
    {{"plus_sign"}, "+4x", 4},
    {{"comma"}, "12,5", 12},
};

class VariantLeadingNumber : public testing::TestWithParam<LeadingNumberCase> {};

TEST_P(VariantLeadingNumber, IsReadFromTheStartOfTheText)
{
    EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Variant, VariantLeadingNumber, testing::ValuesIn(kLeadingNumbers), CaseName());

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct RoundCase : NamedCase {
    double value;
    std::optional<qint32> expected; // nothing: overflow
};

void PrintTo(const RoundCase& c, std::ostream* out)
{
    *out << c.value;
}

const RoundCase kRoundings[] = {
    {{"two_and_a_half"}, 2.5, 2},
    {{"three_and_a_half"}, 3.5, 4},
    {{"minus_two_and_a_half"}, -2.5, -2},
    {{"a_half"}, 0.5, 0},
    {{"one_and_a_half"}, 1.5, 2},
    {{"just_below_two_and_a_half"}, 2.4999, 2},
    {{"int32_max"}, 2147483647.0, 2147483647},
    {{"int32_min"}, -2147483648.0, std::numeric_limits<qint32>::min()},
    {{"int32_min_less_a_half"}, -2147483648.5, std::numeric_limits<qint32>::min()}, // the even neighbour fits
    {{"int32_max_and_a_half"}, 2147483647.5, std::nullopt}, // rounds up to 2^31
    {{"two_to_the_31"}, 2147483648.0, std::nullopt},
    {{"below_int32_min"}, -2147483649.0, std::nullopt},
    {{"nan"}, kNaN, std::nullopt},
    {{"infinity"}, kInfinity, std::nullopt},
};

class VariantRoundToInt32 : public testing::TestWithParam<RoundCase> {};

TEST_P(VariantRoundToInt32, RoundsHalvesToEvenOrOverflows)
{
    const RoundCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(RoundToInt32(c.value), *c.expected);
    } else {
        EXPECT_EQ(ErrorNumberOf([&] { RoundToInt32(c.value); }), ErrorNumber::Overflow);
    }
}

INSTANTIATE_TEST_SUITE_P(Variant, VariantRoundToInt32, testing::ValuesIn(kRoundings), CaseName());

struct BooleanCase : NamedCase {
    Variant value;
    std::optional<bool> expected; // nothing: an error
    long error = 0;
};

const BooleanCase kBooleans[] = {
    {{"integer_5"}, Variant(5), true},
    {{"integer_minus_1"}, Variant(-1), true},
    {{"integer_0"}, Variant(0), false},
    {{"text_True"}, Variant(QStringLiteral("True")), true},
    {{"text_true"}, Variant(QStringLiteral("true")), true},
    {{"text_False"}, Variant(QStringLiteral("False")), false},
    {{"text_1"}, Variant(QStringLiteral("1")), true},
    {{"text_0"}, Variant(QStringLiteral("0")), false},
    {{"text_minus_1_with_blanks"}, Variant(QStringLiteral(" -1 ")), true},
    {{"text_x"}, Variant(QStringLiteral("x")), std::nullopt, ErrorNumber::TypeMismatch},
    {{"text_1x"}, Variant(QStringLiteral("1x")), std::nullopt, ErrorNumber::TypeMismatch},
    {{"empty_text"}, Variant(QString()), std::nullopt, ErrorNumber::TypeMismatch},
    {{"Empty"}, Variant(), false},
    {{"Null"}, Variant::Null(), std::nullopt, ErrorNumber::InvalidUseOfNull},
};

class VariantToBoolean : public testing::TestWithParam<BooleanCase> {};

TEST_P(VariantToBoolean, IsTrueForNonZeroOrRaises)
{
    const BooleanCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(ToBoolean(c.value), *c.expected);
    } else {
        EXPECT_EQ(ErrorNumberOf([&] { ToBoolean(c.value); }), c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Variant, VariantToBoolean, testing::ValuesIn(kBooleans), CaseName());

} // namespace
} // namespace quorlan
