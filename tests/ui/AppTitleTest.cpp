#include "AppTitle.h"
#include "CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TextCase {
    const char* what;
    const char* input;
    const char* expected;
};

class ApplicationTitleTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ApplicationTitleTest, DerivesTitle)
{
    const auto& c = GetParam();
    EXPECT_EQ(ApplicationTitle(c.input), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ApplicationTitleTest,
    ::testing::Values(TextCase{"Linux program in a folder", "/usr/bin/ntpclock", "ntpclock"},
                      TextCase{"Windows path, extension cut, rest lower-cased", "C:\\Program Files\\NTPCLOCK.EXE",
                               "Ntpclock"},
                      TextCase{"the first character keeps its case", "myClock", "myclock"},
                      TextCase{"cut at the first dot, not the last", "Ntp.Clock.exe", "Ntp"},
                      TextCase{"a dot in a folder does not count", "/opt/clock.d/NtpClock", "Ntpclock"},
                      TextCase{"both separators in one path", "C:/tools\\sub/NtpClock.exe", "Ntpclock"},
                      TextCase{"relative path", "./ntpclock", "ntpclock"},
                      TextCase{"no folder", "Project1.exe", "Project1"}, TextCase{"empty", "", ""},
                      TextCase{"a folder alone", "/usr/bin/", ""},
                      TextCase{"a name that starts with a dot", "/home/u/.clock", ""},
                      TextCase{"non-ASCII letters keep their bytes", "時鐘ABC.exe", "時鐘abc"},
                      TextCase{"a non-ASCII first letter, ASCII after", "ÄBC", "Äbc"}),
    CaseName());

class ErrorBoxTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxTextTest, EndsMessage)
{
    const auto& c = GetParam();
    EXPECT_EQ(ErrorBoxText(c.input), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ErrorBoxTextTest,
    ::testing::Values(TextCase{"'!' is below '.'", "Error loading Winsock DLL!", "Error loading Winsock DLL!"},
                      TextCase{"a letter gets the dot", "Socket failed", "Socket failed."},
                      TextCase{"a dot is not doubled", "Done.", "Done."},
                      TextCase{"'/' is just above '.'", "path/", "path/."},
                      TextCase{"'-' is just below '.'", "range-", "range-"},
                      TextCase{"a digit is above '.'", "error 10093", "error 10093."},
                      TextCase{"a trailing space is below '.'", "message ", "message "},
                      TextCase{"a Chinese last character is above '.'", "連不上主機", "連不上主機."},
                      TextCase{"empty stays empty", "", ""}),
    CaseName());

} // namespace
