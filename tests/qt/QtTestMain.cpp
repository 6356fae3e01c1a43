// Runs the window's tests inside one application object, set up as the program sets it up,
// on Qt's offscreen platform and in a Taiwanese locale whatever the caller's environment.
// The object is made only when tests run, so that listing them needs no display.

#include "Application.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TQtApplication : public ::testing::Environment {
public:
    TQtApplication(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}

    void SetUp() override
    {
        // A platform named by the caller (say, xcb to watch the tests) is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // The settings in force then differ from the fallback ones, so a test can tell.
        qputenv("LC_ALL", "zh_TW.UTF-8");
        PrepareQtEnvironment();
        FApplication = std::make_unique<QApplication>(FArgc, FArgv);
        SetUpApplication(FArgv[0]);
    }
    void TearDown() override { FApplication.reset(); }

private:
    int& FArgc;
    char** FArgv;
    std::unique_ptr<QApplication> FApplication;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TQtApplication(argc, argv));
    return RUN_ALL_TESTS();
}
