// Works a running ntpclock window from outside through the accessibility bus (AT-SPI), as
// a screen reader would: asks the session's accessibility launcher for the bus, waits for
// the window among the registry's applications, checks that the window and each control
// have the role and name that a screen reader speaks, types HOST into the edit box,
// presses "Get time" while a loopback server on 127.0.0.1:123 answers with noon at UTC+8
// on 2026-12-15, and prints the status label's text once it changes and the event that
// tells a screen reader so has come. Needs root (port 123), in a network namespace of its
// own. A HOST of the form nts://NAME is answered by chronyd with NTS instead (the one that
// NTPCLOCK_CHRONYD names, with the certificate of nts-net.sh for nts.test; NTP on port
// 11123, which its key exchange tells), and the server on port 123 must hear nothing.
//   atspi-press SESSION_BUS_ADDRESS HOST LISTENING_FILE
// LISTENING_FILE is made once the registry knows what this listens for: the window is to be
// started after that, as programs start on a desktop where the screen reader runs already.
// Qt's bridge reads the listeners when it starts; of one that comes while it starts, the
// registry's notice can reach it before it listens for such notices, and then it raises
// none of the events asked for.
// Exit status 0 when all of that held, 1 otherwise; the reasons go to stderr.

#include "ChronyServer.h"
#include "LoopbackResponder.h"
#include "NtsNetwork.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const QString RootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString Registry = QStringLiteral("org.a11y.atspi.Registry");
const QString AccessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString NotConnected = QStringLiteral("未連接!");
const QString GetTime = QStringLiteral("Get time");
const QString EventInterface = QStringLiteral("org.a11y.atspi.Event.Object");
const QString NameChange = QStringLiteral("PropertyChange:accessible-name");
const QString Announcement = QStringLiteral("Announcement");

// How long the accessibility bus and then the window may take to appear: the first start
// in a new root builds the font cache, which on a loaded machine takes a while.
constexpr int StartTimeoutMs = 120'000;
// How long the label may take to change after the press: the request itself gives up
// after 5 s, the rest is slack for a loaded 2-core machine.
constexpr int AnswerTimeoutMs = 60'000;
// One call on the bus; the window answers from its event loop.
constexpr int CallTimeoutMs = 30'000;
// How long the event may take to come once the label shows the new text: it is sent
// before, and only has the bus to pass.
constexpr int EventTimeoutMs = 10'000;
// The window has a handful of controls; a tree larger than this is not the window.
constexpr int MaxNodes = 200;
constexpr int MaxDepth = 12;

struct TNode {
    QString Service;
    QString Path;
    QString Name;
    QStringList Interfaces;
    QString Role;
};

class TBus {
public:
    TBus(const QString& address, const QString& name) : FConnection(QDBusConnection::connectToBus(address, name))
    {
        if (!FConnection.isConnected())
            throw std::runtime_error("cannot connect to the bus at " + address.toStdString() + ": " +
                                     FConnection.lastError().message().toStdString());
    }
    // A connection made by name stays open until it is closed by name.
    ~TBus() { QDBusConnection::disconnectFromBus(FConnection.name()); }
    TBus(const TBus&) = delete;
    TBus& operator=(const TBus&) = delete;

    // Calls `method` and gives its reply, or nothing when the call failed.
    std::optional<QList<QVariant>> Call(const TNode& node, const QString& interface, const QString& method,
                                        const QList<QVariant>& arguments = {})
    {
        const QDBusMessage reply = Reply(node, interface, method, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return reply.arguments();
    }

    // Calls a method that answers with nothing; the error's text when it failed.
    std::optional<QString> Do(const TNode& node, const QString& interface, const QString& method,
                              const QList<QVariant>& arguments)
    {
        const QDBusMessage reply = Reply(node, interface, method, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
        return std::nullopt;
    }

    QDBusConnection& Connection() { return FConnection; }

    bool Has(const QString& service) const { return FConnection.interface()->isServiceRegistered(service).value(); }

private:
    QDBusMessage Reply(const TNode& node, const QString& interface, const QString& method,
                       const QList<QVariant>& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(node.Service, node.Path, interface, method);
        call.setArguments(arguments);
        return FConnection.call(call, QDBus::Block, CallTimeoutMs);
    }

    QDBusConnection FConnection;
};

// The events on the bus that carry a text, as a screen reader receives them once it has
// told the registry which it listens for.
class TEventListener : public QObject {
    Q_OBJECT

public:
    struct TEvent {
        QString Path;
        QString Kind;
        // What the event carries when that is a text: Qt 6.4 sends its object's path with a
        // name's change, and a screen reader reads the name from the object then.
        std::optional<QString> Text;
    };

    explicit TEventListener(TBus& bus)
    {
        for (const QString& signal : {QStringLiteral("PropertyChange"), Announcement})
            if (!bus.Connection().connect({}, {}, EventInterface, signal, this, SLOT(Receive(QDBusMessage))))
                throw std::runtime_error("cannot listen for " + signal.toStdString() + " events");
        const TNode registry{Registry, QStringLiteral("/org/a11y/atspi/registry"), {}, {}, {}};
        for (const char* event : {"object:property-change:accessible-name", "object:announcement"})
            if (const auto error = bus.Do(registry, Registry, QStringLiteral("RegisterEvent"), {QString(event)}))
                throw std::runtime_error(std::string("the registry refused ") + event + ": " + error->toStdString());
    }

    // The events that came so far are gone.
    void Forget()
    {
        QCoreApplication::processEvents();
        Events.clear();
    }

    // Whether an event of `kind` from `path` has come since the last Forget, carrying `text`
    // or, where `textless` allows, no text; waits for it.
    bool WaitFor(const QString& path, const QString& kind, const QString& text, bool textless)
    {
        const QDeadlineTimer deadline(EventTimeoutMs);
        for (;;) {
            QCoreApplication::processEvents();
            for (const TEvent& event : Events)
                if (event.Path == path && event.Kind == kind && (event.Text ? *event.Text == text : textless))
                    return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
    }

    std::vector<TEvent> Events;

private slots:
    void Receive(const QDBusMessage& message)
    {
        const QList<QVariant> arguments = message.arguments();
        if (arguments.size() < 4)
            return;
        QString kind = message.member();
        if (kind != Announcement)
            kind += QStringLiteral(":") + arguments[0].toString();
        const QVariant data = arguments[3].value<QDBusVariant>().variant();
        Events.push_back({message.path(), kind,
                          data.typeId() == QMetaType::QString ? std::optional(data.toString()) : std::nullopt});
    }
};

QString NameOf(TBus& bus, const TNode& node)
{
    const auto reply = bus.Call(node, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                {AccessibleInterface, QStringLiteral("Name")});
    return reply ? reply->first().value<QDBusVariant>().variant().toString() : QString();
}

// The objects right below `node`, with their names and what they offer.
std::vector<TNode> Children(TBus& bus, const TNode& node)
{
    std::vector<TNode> children;
    const auto reply = bus.Call(node, AccessibleInterface, QStringLiteral("GetChildren"));
    if (!reply)
        return children;
    const QDBusArgument list = reply->first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd() && static_cast<int>(children.size()) < MaxNodes) {
        TNode child;
        QDBusObjectPath path;
        list.beginStructure();
        list >> child.Service >> path;
        list.endStructure();
        child.Path = path.path();
        child.Name = NameOf(bus, child);
        if (const auto interfaces = bus.Call(child, AccessibleInterface, QStringLiteral("GetInterfaces")))
            child.Interfaces = interfaces->first().toStringList();
        if (const auto role = bus.Call(child, AccessibleInterface, QStringLiteral("GetRoleName")))
            child.Role = role->first().toString();
        children.push_back(child);
    }
    list.endArray();
    return children;
}

// Every accessible object below `node`, depth first.
void Collect(TBus& bus, const TNode& node, int depth, std::vector<TNode>& found)
{
    if (depth > MaxDepth)
        return;
    for (const TNode& child : Children(bus, node)) {
        if (static_cast<int>(found.size()) >= MaxNodes)
            return;
        found.push_back(child);
        Collect(bus, child, depth + 1, found);
    }
}

struct TWindow {
    TNode Frame;
    TNode Edit;
    TNode Button;
    TNode Status;
};

// The window, among the applications that the registry knows, once it shows its edit box,
// its button and the label that says it has not asked yet.
std::optional<TWindow> FindWindow(TBus& bus)
{
    for (const TNode& application : Children(bus, TNode{Registry, RootPath, {}, {}, {}})) {
        std::vector<TNode> nodes;
        Collect(bus, application, 0, nodes);
        std::optional<TNode> frame, edit, button, status;
        for (const TNode& node : nodes) {
            if (!frame)
                frame = node;
            else if (node.Interfaces.contains(QStringLiteral("org.a11y.atspi.EditableText")))
                edit = node;
            else if (node.Name == GetTime && node.Interfaces.contains(QStringLiteral("org.a11y.atspi.Action")))
                button = node;
            else if (node.Name == NotConnected)
                status = node;
        }
        if (frame && edit && button && status)
            return TWindow{*frame, *edit, *button, *status};
    }
    return std::nullopt;
}

// The index of the button's "Press" action.
std::optional<int> PressAction(TBus& bus, const TNode& button)
{
    const auto actions = bus.Call(button, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    if (!actions)
        return std::nullopt;
    const QDBusArgument list = actions->first().value<QDBusArgument>();
    list.beginArray();
    for (int index = 0; !list.atEnd(); ++index) {
        QString name, description, keys;
        list.beginStructure();
        list >> name >> description >> keys;
        list.endStructure();
        if (name == QStringLiteral("Press"))
            return index;
    }
    return std::nullopt;
}

int Fail(const char* what, const TLoopbackResponder& server)
{
    std::fprintf(stderr, "atspi-press: %s (the server had %d requests)\n", what, server.Requests());
    return 1;
}

// What a screen reader says for the window and each control: its role and its name (the
// edit box's from the label beside it). Each mismatch goes to stderr.
bool SpeaksEachControl(const TWindow& window)
{
    struct TSpoken {
        const char* What;
        const TNode& Node;
        QString Role;
        QString Name;
    };
    const TSpoken expected[] = {
        {"the window", window.Frame, QStringLiteral("frame"), QStringLiteral("中原標準時間")},
        {"the edit box", window.Edit, QStringLiteral("text"), QStringLiteral("時間Server")},
        {"the button", window.Button, QStringLiteral("push button"), GetTime},
        {"the status label", window.Status, QStringLiteral("status bar"), NotConnected},
    };
    bool spoken = true;
    for (const TSpoken& control : expected) {
        if (control.Node.Role == control.Role && control.Node.Name == control.Name)
            continue;
        std::fprintf(stderr, "atspi-press: %s is a \"%s\" named \"%s\", not a \"%s\" named \"%s\"\n", control.What,
                     qUtf8Printable(control.Node.Role), qUtf8Printable(control.Node.Name), qUtf8Printable(control.Role),
                     qUtf8Printable(control.Name));
        spoken = false;
    }
    return spoken;
}

// The events that say the status label's new text, each to stderr when it did not come:
// its name's change, which every Qt raises (carrying the text or not), and from Qt 6.8 on
// an announcement of the text.
bool AnnouncesStatus(TEventListener& events, const TNode& status, const QString& text)
{
    struct TExpected {
        QString Kind;
        bool Textless;
    };
    std::vector<TExpected> expected{{NameChange, true}};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    expected.push_back({Announcement, false});
#endif
    bool announced = true;
    for (const auto& [kind, textless] : expected) {
        if (events.WaitFor(status.Path, kind, text, textless))
            continue;
        std::fprintf(stderr, "atspi-press: no %s event from the status label (%s) with \"%s\" within %d s\n",
                     qUtf8Printable(kind), qUtf8Printable(status.Path), qUtf8Printable(text), EventTimeoutMs / 1000);
        announced = false;
    }
    if (!announced)
        for (const TEventListener::TEvent& event : events.Events)
            std::fprintf(stderr, "atspi-press: seen: %s from %s: %s\n", qUtf8Printable(event.Kind),
                         qUtf8Printable(event.Path),
                         event.Text ? qUtf8Printable(QStringLiteral("\"%1\"").arg(*event.Text)) : "no text");
    return announced;
}

// The accessibility bus's address, from the session's launcher once it is there.
std::optional<QString> AccessibilityBus(TBus& session, const QDeadlineTimer& deadline)
{
    const TNode launcher{QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), {}, {}, {}};
    while (!session.Has(launcher.Service)) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(100);
    }
    const auto address = session.Call(launcher, launcher.Service, QStringLiteral("GetAddress"));
    if (!address)
        return std::nullopt;
    return address->first().toString();
}

int Press(const QString& sessionAddress, const QString& host, const QString& listeningFile)
{
    TLoopbackResponder server(
        [](const TBytes& request, int) {
            return std::vector<TScriptedDatagram>{{ServerReply(request, NoonAtUtcPlus8)}};
        },
        123);
    std::optional<TChronyServer> chronyd;
    const bool nts = host.startsWith(QStringLiteral("nts://"), Qt::CaseInsensitive);
    if (nts)
        chronyd.emplace(11123, true, "127.0.0.1", NtsServiceWith("nts.test"));
    const QDeadlineTimer start(StartTimeoutMs);
    TBus session(sessionAddress, QStringLiteral("session"));
    const std::optional<QString> address = AccessibilityBus(session, start);
    if (!address)
        return Fail("the session bus gave no accessibility bus (org.a11y.Bus) within 120 s", server);
    TBus bus(*address, QStringLiteral("accessibility"));
    TEventListener events(bus);
    if (QFile listening(listeningFile); !listening.open(QIODevice::WriteOnly))
        return Fail(("cannot make " + listeningFile.toStdString() + " to say that the listeners are in").c_str(),
                    server);

    std::optional<TWindow> window;
    while (!(window = FindWindow(bus)) && !start.hasExpired())
        QThread::msleep(200);
    if (!window)
        return Fail("the registry shows no window with an edit box, a \"Get time\" button and \"未連接!\" within "
                    "120 s",
                    server);
    if (!SpeaksEachControl(*window))
        return Fail("the window is not spoken as a screen reader should speak it", server);

    const auto typed = bus.Call(window->Edit, QStringLiteral("org.a11y.atspi.EditableText"),
                                QStringLiteral("SetTextContents"), {host});
    if (!typed || !typed->first().toBool())
        return Fail("the edit box did not take the host name", server);
    const std::optional<int> press = PressAction(bus, window->Button);
    if (!press)
        return Fail("the button offers no \"Press\" action", server);
    events.Forget();
    if (!bus.Call(window->Button, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {*press}))
        return Fail("the button's \"Press\" action failed", server);

    QString status = NotConnected;
    for (QDeadlineTimer answer(AnswerTimeoutMs); status == NotConnected && !answer.hasExpired();) {
        QThread::msleep(100);
        status = NameOf(bus, window->Status);
    }
    if (status == NotConnected)
        return Fail("the status label still says \"未連接!\" 60 s after the press", server);
    if (!AnnouncesStatus(events, window->Status, status))
        return Fail("a screen reader is not told of the new status", server);
    if (nts && server.Requests() != 0)
        return Fail("a plain NTP request went out for an nts:// address", server);
    std::printf("%s\n", status.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: atspi-press SESSION_BUS_ADDRESS HOST LISTENING_FILE\n");
        return 2;
    }
    try {
        return Press(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "atspi-press: %s\n", error.what());
        return 1;
    }
}

#include "AtSpiPress.moc"
