#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace quorlan::test_support {

// A row of a table of cases. Its name names the case a row, and it is all
// that GoogleTest prints of the row: the other members may stand for
// passwords.
struct NamedCase {
    const char* name;
};

// Found through the row's base, whatever namespace the table is in.
template <std::derived_from<NamedCase> Case>
void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.name;
}

// Names each case of a parameterised test by its row, as in
// INSTANTIATE_TEST_SUITE_P(Prefix, Suite, testing::ValuesIn(kRows), CaseName()).
struct CaseName {
    template <std::derived_from<NamedCase> Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};

} // namespace quorlan::test_support
