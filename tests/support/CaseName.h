#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

// Prints a table row as its description, its "what", in test lists and failures. It sits in
// the unnamed namespace because that is where each test file keeps its rows, and GoogleTest
// finds a row's printer only there, by argument-dependent lookup; being constrained, it
// wins over GoogleTest's own byte dump.
namespace {
template <class TRow>
requires requires(const TRow& row, std::ostream& out)
{
    out << row.what;
}
void PrintTo(const TRow& row, std::ostream* out)
{
    *out << row.what;
}
} // namespace

// Names each row of a parameterised table after the row's own description, as its PrintTo
// prints it, so that test lists and failures say which case ran instead of a row number or
// a dump of the row's bytes. Test names hold only letters, digits and "_": every run of
// other characters becomes one "_". A description with none of them left is named by its
// row number.
//   INSTANTIATE_TEST_SUITE_P(Table, SomeTest, ::testing::ValuesIn(Cases), CaseName());
struct CaseName {
    template <class TParam> std::string operator()(const ::testing::TestParamInfo<TParam>& info) const
    {
        std::string name;
        bool gap = false;
        for (const char c : ::testing::PrintToString(info.param)) {
            if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
                if (gap && !name.empty())
                    name += '_';
                name += c;
                gap = false;
            } else {
                gap = true;
            }
        }
        return name.empty() ? "Row" + std::to_string(info.index) : name;
    }
};
