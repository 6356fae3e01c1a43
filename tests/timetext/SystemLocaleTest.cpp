// Run once per locale by ctest, with LC_ALL set to that locale and its name as the
// argument: the settings loaded from the system locale must give the locale's text.
#include "DateTimeToText.h"
#include "LocaleCases.h"
#include "QtRegionalSettings.h"

#include <gtest/gtest.h>

namespace {

const char* LocaleName = "";

TEST(SystemLocale, FollowsTheEnvironment)
{
    const TLocaleCase* c = FindLocaleCase(LocaleName);
    ASSERT_NE(c, nullptr) << "no measured case for locale \"" << LocaleName << '"';
    EXPECT_EQ(DateTimeToText(LocaleCaseTime, LoadQtRegionalSettings()), c->Text);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOCALE (with LC_ALL set to it)\n", argv[0]);
        return 2;
    }
    LocaleName = argv[1];
    return RUN_ALL_TESTS();
}
