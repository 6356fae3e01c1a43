// Reads the built program's version resource the way Explorer's Details tab does, through
// the version library, which only this test links: the program itself must not import it.

#include "BesideThisProgram.h"
#include "CaseName.h"
#include "Utf16.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The licence's copyright line, which the details must repeat word for word.
std::string LicenceCopyright()
{
    std::ifstream licence(BesideThisProgram(NTPCLOCK_LICENSE).c_str());
    std::string line;
    while (std::getline(licence, line))
        if (line.rfind("Copyright ", 0) == 0)
            return line;
    return "no copyright line in " NTPCLOCK_LICENSE;
}

class VersionInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring program = BesideThisProgram(NTPCLOCK_PROGRAM);
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
        ASSERT_NE(size, 0u) << NTPCLOCK_PROGRAM << " has no version resource (error " << GetLastError() << ")";
        FData.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, FData.data()))
            << "cannot read the version resource of " << NTPCLOCK_PROGRAM << " (error " << GetLastError() << ")";
    }

    // The value under `path` in the resource, or null with its size 0 when there is none.
    const void* Query(const std::wstring& path, UINT& size)
    {
        void* value = nullptr;
        size = 0;
        if (!VerQueryValueW(FData.data(), path.c_str(), &value, &size))
            return nullptr;
        return value;
    }

    std::vector<unsigned char> FData;
};

TEST_F(VersionInfo, NumbersAreTheProjectVersionOfAnApplication)
{
    UINT size = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", size));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(size, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD high = MAKELONG(NTPCLOCK_VERSION_MINOR, NTPCLOCK_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, NTPCLOCK_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    // Neither a debug nor a pre-release build.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
}

// Explorer looks the texts up under the language and code page that the translation
// table names first.
TEST_F(VersionInfo, TextsAreEnglishInUnicode)
{
    UINT size = 0;
    const auto* translation = static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", size));
    ASSERT_NE(translation, nullptr);
    ASSERT_GE(size, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    EXPECT_EQ(translation[1], 1200) << "the code page of UTF-16";
}

struct DetailCase {
    const char* name;
    std::string expected;
};

void PrintTo(const DetailCase& c, std::ostream* out)
{
    *out << c.name;
}

class VersionDetail : public VersionInfo, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(VersionDetail, ReadsAsExplorerShowsIt)
{
    UINT size = 0;
    const auto* text =
        static_cast<const wchar_t*>(Query(L"\\StringFileInfo\\040904B0\\" + ToUtf16(GetParam().name), size));
    ASSERT_NE(text, nullptr) << "no " << GetParam().name;
    EXPECT_EQ(ToUtf8(std::wstring(text, wcsnlen(text, size))), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionDetail,
    ::testing::Values(DetailCase{"FileDescription", "NTP Clock"}, DetailCase{"ProductName", "NTP Clock"},
                      DetailCase{"FileVersion", NTPCLOCK_VERSION}, DetailCase{"ProductVersion", NTPCLOCK_VERSION},
                      DetailCase{"LegalCopyright", LicenceCopyright()}, DetailCase{"OriginalFilename", "ntpclock.exe"}),
    CaseName());

} // namespace
