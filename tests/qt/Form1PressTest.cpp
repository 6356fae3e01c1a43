// Presses of Button1 that reach the command: a real exchange on loopback, one over NTS with
// a real chronyd in the NTS test network (scripts/nts-net.sh), and a socket library that
// cannot be loaded.

#include "AppTitle.h"
#include "ChronyServer.h"
#include "Form1Fixture.h"
#include "IPv6Network.h"
#include "LoopbackResponder.h"
#include "MissingSocketLibrary.h"
#include "NtsNetwork.h"
#include "PrivateNetwork.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Watches for the next modal message box while a press runs inside its modal loop, notes
// what it shows and closes it with OK. It gives up after 5 s; leaving the test stops it.
class TBoxCloser {
public:
    TBoxCloser()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }

    bool Seen = false;
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (++FPolls == 500)
                FTimer.stop();
            return;
        }
        Seen = true;
        Title = box->windowTitle();
        Text = box->text();
        Icon = box->icon();
        Buttons = box->standardButtons();
        FTimer.stop();
        box->button(QMessageBox::Ok)->click();
    }

    QTimer FTimer;
    int FPolls = 0;
};

TEST(Form1, ShowsAMissingSocketLibraryInTheErrorBoxAndGoesOn)
{
    const auto form = OpenForm1();
    form->Edit1->setText("127.0.0.1");
    {
        const TMissingSocketLibrary missing;
        const TBoxCloser closer;
        QTest::mouseClick(form->Button1, Qt::LeftButton);

        ASSERT_TRUE(closer.Seen);
        EXPECT_EQ(closer.Title.toStdString(), ApplicationTitle(QApplication::arguments().at(0).toStdString()));
        EXPECT_EQ(closer.Text, "Error loading Winsock DLL!");
        EXPECT_EQ(closer.Icon, QMessageBox::Critical);
        EXPECT_EQ(closer.Buttons, QMessageBox::Ok);
        EXPECT_EQ(form->Label2->text(), "未連接!");
    }
    // The window that was active before the box is active again.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 30000)) << "waited 30 s for the window to be active";

    // With the library back, the next press runs the command: whatever answers on
    // loopback's "ntp" port, the label changes and no box appears.
    const TBoxCloser closer;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_FALSE(closer.Seen);
    EXPECT_NE(form->Label2->text(), "未連接!");
}

TEST(PrivateNetwork, Form1ShowsTheServerTimeThenTheFailureText)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TLoopbackResponder server(
        [](const TBytes& request, int number) {
            TBytes reply = ServerReply(request, NoonAtUtcPlus8);
            if (number > 0)
                reply[1] = 0; // stratum 0, an answer without a usable time: failure without waiting out the 5 s
            return std::vector<TScriptedDatagram>{{reply}};
        },
        123);
    const auto form = OpenForm1();
    form->Edit1->setText("127.0.0.1");

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Noon at UTC+8 in the Taiwanese settings that the test runs in (the fallback settings
    // would give "12/15/26 12:00:00 pm").
    EXPECT_EQ(form->Label2->text(), "2026/12/15 下午 12:00:00");
    EXPECT_EQ(form->Label2->size(), form->Label2->sizeHint());

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_EQ(form->Label2->text(), "連不上主機!");
    EXPECT_EQ(form->Label2->size(), form->Label2->sizeHint());
    EXPECT_TRUE(server.WaitForAnswered(2));
}

// The user types an IPv6 address, or a name with only an IPv6 address, and sees the time.
TEST(IPv6Network, Form1ShowsTheTimeOfAServerOverIPv6)
{
    SKIP_OUTSIDE_IPV6_NETWORK();
    const auto answer = [](const TBytes& request, int) {
        return std::vector<TScriptedDatagram>{{ServerReply(request, NoonAtUtcPlus8)}};
    };
    TLoopbackResponder loopback(answer, 123, "::1");
    TLoopbackResponder global(answer, 123, "2001:db8::1");
    const auto form = OpenForm1();
    for (const char* host : {"::1", "[::1]", "only-ipv6.test"}) {
        form->Edit1->setText(host);
        form->Label2->setText("未連接!");
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_EQ(form->Label2->text(), "2026/12/15 下午 12:00:00") << host;
    }
    EXPECT_TRUE(loopback.WaitForAnswered(2));
    EXPECT_TRUE(global.WaitForAnswered(1));
}

// The user types an nts:// address and sees the server's time, the machine's as chronyd
// serves it, at UTC+8 in the Taiwanese settings the test runs in, and the marker after it,
// the whole line in view.
TEST(Form1NtsNetwork, ShowsTheAuthenticatedTimeWithTheMarker)
{
    SKIP_OUTSIDE_NTS_NETWORK();
    SKIP_WITHOUT_CHRONYD();
    TChronyServer chronyd(123, true, "127.0.0.1", NtsServiceWith("nts.test"));
    const auto form = OpenForm1();
    form->Edit1->setText("nts://nts.test");
    const std::time_t before = std::time(nullptr);
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    // "2026/12/15 下午 12:00:00（NTS 已驗證）": date, morning or afternoon, 12-hour time.
    const QString text = form->Label2->text();
    const QRegularExpression shown(
        QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2}) (上午|下午) (\\d{1,2}):(\\d{2}):(\\d{2})（NTS 已驗證）$"));
    const QRegularExpressionMatch match = shown.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    std::tm local{};
    local.tm_year = match.captured(1).toInt() - 1900;
    local.tm_mon = match.captured(2).toInt() - 1;
    local.tm_mday = match.captured(3).toInt();
    local.tm_hour = match.captured(5).toInt() % 12 + (match.captured(4) == QStringLiteral("下午") ? 12 : 0);
    local.tm_min = match.captured(6).toInt();
    local.tm_sec = match.captured(7).toInt();
    const std::time_t utc = timegm(&local) - 8 * 3600;
    EXPECT_GE(utc, before - 1) << text.toStdString();
    EXPECT_LE(utc, std::time(nullptr) + 1) << text.toStdString();
    EXPECT_EQ(form->Label2->size(), form->Label2->sizeHint());
}

} // namespace
