// Drives the real Windows program from outside, as a user would: starts it, finds its
// windows, types into Edit1, clicks Button1 and reads Label2. The tests share the user's
// regional settings and the program's file name, so the program runs as one ctest test.

#include "BesideThisProgram.h"
#include "CaseName.h"
#include "IPv6Network.h"
#include "LoopbackResponder.h"
#include "PrivateNetwork.h"
#include "Utf16.h"

#include <windows.h>

#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// 2026-12-15 06:05:09 UTC as NTP seconds: 14:05:09 at UTC+8, an afternoon hour that tells
// the 12-hour clock from the 24-hour one.
constexpr std::uint32_t ServerSeconds = 4'006'303'509u;

const wchar_t* const NotConnected = L"未連接!";
const wchar_t* const Failure = L"連不上主機!";

// How long the program may take to start: the first start in a new Wine prefix builds its
// font cache, which on a loaded machine, or with the 32-bit program under an emulator,
// can take a minute.
constexpr ULONGLONG StartTimeoutMs = 180'000;
// How long a window of the program may take to follow a message: generous for a loaded
// 2-core machine, where the program and Wine's server share the cores with other tests.
constexpr ULONGLONG ReactionTimeoutMs = 30'000;

// Polls `condition` until it holds or the time is up; a failure says how long it waited,
// and the assertion around it says what for.
::testing::AssertionResult WaitUntil(const std::function<bool()>& condition, ULONGLONG timeoutMs = ReactionTimeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    while (!condition()) {
        if (GetTickCount64() - start >= timeoutMs)
            return ::testing::AssertionFailure() << "gave up after " << timeoutMs / 1000 << " s";
        Sleep(50);
    }
    return ::testing::AssertionSuccess();
}

std::wstring TextOf(HWND window)
{
    wchar_t text[256] = L"";
    SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

struct TWindowSearch {
    DWORD ProcessId;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectWindowOfProcess(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<TWindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->ProcessId)
        search->Found.push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelWindowsOf(DWORD processId)
{
    TWindowSearch search{processId, {}};
    EnumWindows(&CollectWindowOfProcess, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

HWND ChildOfClass(HWND parent, const wchar_t* className, const wchar_t* text = nullptr)
{
    for (const HWND child : ChildrenOf(parent))
        if (_wcsicmp(ClassOf(child).c_str(), className) == 0 && (!text || TextOf(child) == text))
            return child;
    return nullptr;
}

// A success where nothing went wrong, otherwise a failure that says the cause.
::testing::AssertionResult WithoutCause(const std::string& cause)
{
    if (cause.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << cause;
}

// The driver measures the program's windows in the screen's own pixels, as the program
// places them: Windows, and Wine from 10 on, show a program that has not said it knows the
// resolution every other window scaled to 96 pixels per inch. (Wine 8 takes every program
// for one that knows it from the start, and refuses the call.)
bool MeasureInScreenPixels()
{
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    return GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()) == DPI_AWARENESS_PER_MONITOR_AWARE;
}
const bool MeasuresInScreenPixels = MeasureInScreenPixels();

// The outer size the form was designed with, which the window keeps at 96 dpi.
constexpr LONG StoredWidth = 354;
constexpr LONG StoredHeight = 177;

// The program under test, with its windows found as a user sees them.
class TProgram {
public:
    // The program built, or a copy of it at `path`, started in `workingFolder` (null: the
    // driver's own).
    explicit TProgram(WORD showCommand = SW_SHOWNORMAL, const std::wstring& path = BesideThisProgram(NTPCLOCK_PROGRAM),
                      const wchar_t* workingFolder = nullptr)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = showCommand;
        std::wstring commandLine = L"\"" + path + L"\"";
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, workingFolder, &startup,
                            &FProcess)) {
            FNotStarted = "CreateProcessW failed with error " + std::to_string(GetLastError());
            return;
        }
        const ULONGLONG start = GetTickCount64();
        const auto remaining = [start] {
            const ULONGLONG waited = GetTickCount64() - start;
            return waited < StartTimeoutMs ? StartTimeoutMs - waited : 0;
        };
        // Form1 with its controls (hidden when started minimised); the program's end stops
        // the wait at once.
        while (!FindForm1()) {
            if (WaitForSingleObject(FProcess.hProcess, 50) == WAIT_OBJECT_0) {
                DWORD code = 0;
                GetExitCodeProcess(FProcess.hProcess, &code);
                FNotStarted = "the program ended with exit code " + std::to_string(code) + " before Form1 appeared";
                return;
            }
            if (remaining() == 0) {
                FNotStarted = "Form1 did not appear within " + std::to_string(StartTimeoutMs / 1000) + " s";
                return;
            }
        }
        // The window exists before its start-up is over. A message sent to it is answered
        // only from the message loop, so its answer says that the start-up has finished;
        // until then the controls' texts cannot be read.
        if (!SendMessageTimeoutW(Form1, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(remaining()), nullptr)) {
            FNotStarted = "Form1 appeared but its message loop did not answer within " +
                          std::to_string(StartTimeoutMs / 1000) + " s of the start";
            return;
        }
        Label2 = ChildOfClass(Form1, L"Static", NotConnected);
        Edit1 = ChildOfClass(Form1, L"Edit");
        Button1 = ChildOfClass(Form1, L"Button", L"Get time");
        if (!Label2 || !Edit1 || !Button1)
            FNotStarted = "Form1 lacks one of Label2 (showing \"未連接!\"), Edit1 and Button1 (\"Get time\")";
    }

    ~TProgram()
    {
        if (!FProcess.hProcess)
            return;
        if (Form1)
            PostMessageW(Form1, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(FProcess.hProcess, static_cast<DWORD>(ReactionTimeoutMs)) != WAIT_OBJECT_0)
            TerminateProcess(FProcess.hProcess, 1);
        CloseHandle(FProcess.hThread);
        CloseHandle(FProcess.hProcess);
    }

    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    // Whether the program runs with Form1 and its controls found, and if not, why.
    ::testing::AssertionResult Started() const { return WithoutCause(FNotStarted); }
    DWORD ThreadId() const { return FProcess.dwThreadId; }
    DWORD ProcessId() const { return FProcess.dwProcessId; }

    // Types the server name and clicks the button; returns Label2 once the command has
    // written it, or empty when it never did.
    std::wstring Press(const std::wstring& server)
    {
        SendMessageW(Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(server.c_str()));
        // Emptied first, so that a command writing the same text again is seen. The message
        // itself: SetWindowTextW does not send it to another process's control.
        SendMessageTimeoutW(Label2, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_ABORTIFHUNG, 5000, nullptr);
        // Posted like a click: the program blocks while it asks the server.
        PostMessageW(Button1, BM_CLICK, 0, 0);
        WaitUntil([&] { return !TextOf(Label2).empty(); });
        return TextOf(Label2);
    }

    HWND Form1 = nullptr;
    HWND Label2 = nullptr;
    HWND Edit1 = nullptr;
    HWND Button1 = nullptr;

private:
    bool FindForm1()
    {
        for (const HWND window : TopLevelWindowsOf(FProcess.dwProcessId))
            if (ClassOf(window) == L"TForm1" && ChildOfClass(window, L"Button"))
                Form1 = window;
        return Form1 != nullptr;
    }

    PROCESS_INFORMATION FProcess{};
    std::string FNotStarted;
};

// The user's regional settings in the registry, where the Control Panel keeps them,
// put back when the test ends.
class TPinnedSettings {
public:
    explicit TPinnedSettings(const std::map<std::wstring, std::wstring>& values)
    {
        for (const auto& [name, value] : values) {
            wchar_t saved[128] = L"";
            DWORD size = sizeof saved;
            if (RegGetValueW(HKEY_CURRENT_USER, Key, name.c_str(), RRF_RT_REG_SZ, nullptr, saved, &size) ==
                ERROR_SUCCESS)
                FSaved[name] = saved;
            Set(name, value);
        }
    }

    ~TPinnedSettings()
    {
        for (const auto& [name, value] : FSaved)
            Set(name, value);
    }

    TPinnedSettings(const TPinnedSettings&) = delete;
    TPinnedSettings& operator=(const TPinnedSettings&) = delete;

private:
    static constexpr const wchar_t* Key = L"Control Panel\\International";

    static void Set(const std::wstring& name, const std::wstring& value)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, Key, name.c_str(), REG_SZ, value.c_str(),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

    std::map<std::wstring, std::wstring> FSaved;
};

// Windows keeps the derived values (iTime, sTime, ...) in step with the patterns; Wine
// derives them itself. Both are pinned so that the settings agree on either.
const std::map<std::wstring, std::wstring> TaiwanTwelveHour = {{L"sShortDate", L"yyyy/M/d"},
                                                               {L"sDate", L"/"},
                                                               {L"sTimeFormat", L"tt hh:mm:ss"},
                                                               {L"sTime", L":"},
                                                               {L"s1159", L"上午"},
                                                               {L"s2359", L"下午"},
                                                               {L"iTime", L"0"},
                                                               {L"iTLZero", L"1"},
                                                               {L"iTimeMarkPosn", L"1"},
                                                               {L"iCalendarType", L"1"}};
const std::map<std::wstring, std::wstring> GermanTwentyFourHour = {{L"sShortDate", L"dd.MM.yyyy"},
                                                                   {L"sDate", L"."},
                                                                   {L"sTimeFormat", L"HH:mm:ss"},
                                                                   {L"sTime", L":"},
                                                                   {L"s1159", L""},
                                                                   {L"s2359", L""},
                                                                   {L"iTime", L"1"},
                                                                   {L"iTLZero", L"1"},
                                                                   {L"iTimeMarkPosn", L"0"},
                                                                   {L"iCalendarType", L"1"}};

std::map<std::wstring, std::wstring> With(std::map<std::wstring, std::wstring> settings,
                                          const std::map<std::wstring, std::wstring>& changes)
{
    for (const auto& [name, value] : changes)
        settings[name] = value;
    return settings;
}

const std::map<std::wstring, std::wstring> TaiwanCalendar =
    With(TaiwanTwelveHour, {{L"iCalendarType", L"4"}, {L"sShortDate", L"gg yyy/M/d"}});
const wchar_t* const ServerTimeInTaiwanCalendar = L"中華民國 115/12/15 下午 02:05:09";

// An NTP server on the real port 123 of the private network, since the program asks the
// "ntp" service. Its answers: a good reply, or a 47-byte one when `shortReply` is set.
class TTimeServer {
public:
    explicit TTimeServer(const char* address = "127.0.0.1")
        : FServer(
              [this](const TBytes& request, int) {
                  TBytes reply = ServerReply(request, ServerSeconds);
                  if (ShortReply)
                      reply.resize(47);
                  return std::vector<TScriptedDatagram>{{reply}};
              },
              123, address)
    {
    }

    int Requests() const { return FServer.Requests(); }
    bool WaitForAnswered(int count) const { return FServer.WaitForAnswered(count); }
    std::atomic<bool> ShortReply{false};

private:
    TLoopbackResponder FServer;
};

// Wine's DLL overrides for the program's file name, for as long as this lives. Wine opens
// the program's key once, when the program starts, and reads the values in it whenever
// the program loads a DLL: so the key must be there before the program starts, and a
// value written into it later takes effect at the next press.
class TDllOverrides {
public:
    TDllOverrides()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, Key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
            RegCloseKey(key);
    }
    ~TDllOverrides() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\ntpclock.exe"); }
    TDllOverrides(const TDllOverrides&) = delete;
    TDllOverrides& operator=(const TDllOverrides&) = delete;

    void Disable(const wchar_t* dll) { Set(dll, L"disabled"); }
    // A DLL of this name taken from a file before Wine's own, as Windows looks for one (the
    // same as WINEDLLOVERRIDES NAME=n,b, which Wine reads from the Unix environment that a
    // program under it cannot set for the programs it starts).
    void PreferFile(const wchar_t* dll) { Set(dll, L"native,builtin"); }

private:
    static constexpr const wchar_t* Key = L"Software\\Wine\\AppDefaults\\ntpclock.exe\\DllOverrides";

    static void Set(const wchar_t* dll, const std::wstring& loadOrder)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, Key, dll, REG_SZ, loadOrder.c_str(),
                        static_cast<DWORD>((loadOrder.size() + 1) * sizeof(wchar_t)));
    }
};

// A key pressed and released on a window of the program, in its message queue.
void PostKey(HWND window, WORD key)
{
    PostMessageW(window, WM_KEYDOWN, key, 0);
    PostMessageW(window, WM_KEYUP, key, 0);
}

// Keys typed on the keyboard, to the window in front: pressed in order, released in reverse.
void Type(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The program's active window (none while another program is in front) and the window
// with the keyboard focus.
GUITHREADINFO ThreadWindowsOf(const TProgram& program)
{
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(program.ThreadId(), &thread);
    return thread;
}

// The program's message box once it is shown, or null.
HWND WaitForErrorBox(const TProgram& program)
{
    HWND box = nullptr;
    WaitUntil([&] {
        for (const HWND window : TopLevelWindowsOf(program.ProcessId()))
            if (ClassOf(window) == L"#32770" && IsWindowVisible(window))
                box = window;
        return box != nullptr;
    });
    // A modal box shows itself once more the first time its message loop finds the queue
    // empty, or at its first timer message, whichever comes first. A minimise that reaches
    // it before then (behind the key-up of the press that opened it) hides it, and that
    // moment shows it again over the minimised program. A timer message posted now is
    // taken before anything the test posts next, so that moment is over by then however
    // slowly the loop turns; its number is none that the box's own timers use.
    constexpr UINT_PTR ShowNowTimer = 0x4E54;
    if (box)
        PostMessageW(box, WM_TIMER, ShowNowTimer, 0);
    return box;
}

// A window of the test's own in front of the program's, for as long as it lives.
class TWindowInFront {
public:
    TWindowInFront()
        : FHandle(CreateWindowExW(0, L"STATIC", L"In front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                  nullptr, nullptr, nullptr))
    {
        SetForegroundWindow(FHandle);
    }
    ~TWindowInFront() { DestroyWindow(FHandle); }
    TWindowInFront(const TWindowInFront&) = delete;
    TWindowInFront& operator=(const TWindowInFront&) = delete;

private:
    HWND FHandle;
};

bool UnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// What a program just started shows: Form1's texts, place and size, and Edit1 focused
// with its whole text selected.
void ExpectStartUpWindow(const TProgram& program)
{
    EXPECT_TRUE(IsWindowVisible(program.Form1));
    EXPECT_EQ(TextOf(program.Form1), L"中原標準時間");
    EXPECT_NE(ChildOfClass(program.Form1, L"Static", L"時間Server"), nullptr);
    EXPECT_EQ(TextOf(program.Label2), NotConnected);

    // The taskbar entry belongs to the owner, which bears the title from the file name.
    const HWND application = GetWindow(program.Form1, GW_OWNER);
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(TextOf(application), L"ntpclock");

    RECT bounds{};
    GetWindowRect(program.Form1, &bounds);
    EXPECT_EQ(bounds.left, 267);
    EXPECT_EQ(bounds.top, 146);
    EXPECT_EQ(bounds.right - bounds.left, StoredWidth);
    EXPECT_EQ(bounds.bottom - bounds.top, StoredHeight);

    ASSERT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndFocus != nullptr; }));
    EXPECT_EQ(ThreadWindowsOf(program).hwndFocus, program.Edit1);
    DWORD start = 1;
    DWORD end = 0;
    SendMessageW(program.Edit1, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u) << "the whole server name is selected";
    EXPECT_EQ(end, static_cast<DWORD>(TextOf(program.Edit1).size()));
}

// The open error box of a press without the socket library, over a disabled Form1.
void ExpectMissingWinsockBox(const TProgram& program, HWND box)
{
    EXPECT_EQ(TextOf(box), L"ntpclock");
    EXPECT_EQ(GetWindow(box, GW_OWNER), program.Form1);
    EXPECT_NE(ChildOfClass(box, L"Static", L"Error loading Winsock DLL!"), nullptr);
    EXPECT_FALSE(IsWindowEnabled(program.Form1)) << "the window takes no input while the box is open";
}

// What a screen reader reads of a window through the system's accessibility proxies
// (oleacc), as it does for a window that offers no accessibility of its own.
struct TSpoken {
    std::wstring Name;
    LONG Role = 0;
};

// Whether `seen` says what Windows' proxies say of a control: the same name and role. Wine's
// proxies take a control whose class they do not know for a window's client area: a
// static control always, a button too in a 64-bit prefix's 32-bit processes.
::testing::AssertionResult SpeaksAs(const TSpoken& seen, const TSpoken& windows)
{
    if (seen.Name == windows.Name && (seen.Role == windows.Role || (UnderWine() && seen.Role == ROLE_SYSTEM_CLIENT)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "role " << seen.Role << " named \"" << ToUtf8(seen.Name) << "\", not role "
                                         << windows.Role << " named \"" << ToUtf8(windows.Name) << "\"";
}

// COM on this thread for as long as this lives, as a screen reader has it.
class TCom {
public:
    TCom() : FStarted(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~TCom()
    {
        if (FStarted)
            CoUninitialize();
    }
    TCom(const TCom&) = delete;
    TCom& operator=(const TCom&) = delete;

private:
    bool FStarted;
};

TSpoken SpokenOf(HWND window, LONG object)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(object), IID_IAccessible,
                                          reinterpret_cast<void**>(&accessible))))
        return {L"(no accessible object)", 0};
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    TSpoken spoken;
    BSTR name = nullptr;
    if (SUCCEEDED(accessible->get_accName(self, &name)) && name)
        spoken.Name = name;
    SysFreeString(name);
    VARIANT role{};
    if (SUCCEEDED(accessible->get_accRole(self, &role)) && role.vt == VT_I4)
        spoken.Role = role.lVal;
    accessible->Release();
    return spoken;
}

// The events that tell a screen reader of a control's new text, from the program's
// process, each with the name that the control has when the event reaches this thread.
// The hook calls back from this thread's message loop, so waits pump it.
class TTextEvents {
public:
    explicit TTextEvents(DWORD processId)
        : FHook(SetWinEventHook(EVENT_OBJECT_NAMECHANGE, LiveRegionChangedEvent, nullptr, &Record, processId, 0,
                                WINEVENT_OUTOFCONTEXT))
    {
        Events().clear();
    }
    ~TTextEvents() { UnhookWinEvent(FHook); }
    TTextEvents(const TTextEvents&) = delete;
    TTextEvents& operator=(const TTextEvents&) = delete;

    bool Hooked() const { return FHook != nullptr; }

    // Whether `event` has come from the client object of `control` with `name`, waiting.
    ::testing::AssertionResult WaitFor(DWORD event, HWND control, const std::wstring& name)
    {
        const ULONGLONG start = GetTickCount64();
        for (;;) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&message);
            for (const TEvent& seen : Events())
                if (seen.Event == event && seen.Window == control && seen.Object == OBJID_CLIENT && seen.Name == name)
                    return ::testing::AssertionSuccess();
            if (GetTickCount64() - start >= ReactionTimeoutMs) {
                auto failure = ::testing::AssertionFailure();
                failure << "gave up after " << ReactionTimeoutMs / 1000 << " s; seen:";
                for (const TEvent& seen : Events())
                    failure << " event " << seen.Event << " object " << seen.Object << " named \"" << ToUtf8(seen.Name)
                            << "\"";
                return failure;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }

    // Whether `event` has come from the program at all.
    static bool Seen(DWORD event)
    {
        return std::any_of(Events().begin(), Events().end(), [&](const TEvent& seen) { return seen.Event == event; });
    }

    // Before the build's minimum Windows version knew it (Windows 8 on).
    static constexpr DWORD LiveRegionChangedEvent = 0x8019;

private:
    struct TEvent {
        DWORD Event;
        HWND Window;
        LONG Object;
        std::wstring Name;
    };

    static std::vector<TEvent>& Events()
    {
        static std::vector<TEvent> events;
        return events;
    }

    static void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD)
    {
        Events().push_back({event, window, object, window ? SpokenOf(window, object).Name : std::wstring()});
    }

    HWINEVENTHOOK FHook;
};

TEST(Form1, StartsWithItsLayoutAndEdit1Focused)
{
    TProgram program;
    ASSERT_TRUE(program.Started());
    ExpectStartUpWindow(program);
}

TEST(Form1, StartsMaximisedWhenAsked)
{
    TProgram program(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(program.Started());
    EXPECT_TRUE(IsZoomed(program.Form1));
}

TEST(Form1, MinimisedFoldsIntoTheTaskbarEntryAndComesBackFromIt)
{
    TProgram program(SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(program.Started());
    const HWND application = GetWindow(program.Form1, GW_OWNER);
    EXPECT_TRUE(IsIconic(application)) << "started minimised";
    EXPECT_FALSE(IsWindowVisible(program.Form1)) << "no icon of its own on the desktop";

    for (const char* minimised : {"from the start", "from Form1's title bar"}) {
        SCOPED_TRACE(minimised);
        // What a click on the taskbar entry asks.
        PostMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(program.Form1) != FALSE; }));
        EXPECT_FALSE(IsIconic(application));
        EXPECT_FALSE(IsIconic(program.Form1));
        EXPECT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndActive == program.Form1; }));

        PostMessageW(program.Form1, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitUntil([&] { return IsIconic(application) != FALSE; }));
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(program.Form1); }));
        EXPECT_FALSE(IsIconic(program.Form1));
    }
}

TEST(Form1, MissingWinsockShowsTheErrorBoxAndLeavesTheWindowAsItWas)
{
    if (!UnderWine())
        GTEST_SKIP() << "removing wsock32.dll for one program needs Wine's DLL overrides";
    TDllOverrides winsock;
    winsock.Disable(L"wsock32");
    TProgram program;
    ASSERT_TRUE(program.Started());
    SendMessageW(program.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"127.0.0.1"));

    // Pressed from the keyboard, so that the focus is on Button1 when the box opens.
    PostKey(program.Edit1, VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndFocus == program.Button1; }));
    PostKey(program.Button1, VK_RETURN);
    const HWND box = WaitForErrorBox(program);
    ASSERT_NE(box, nullptr);
    ExpectMissingWinsockBox(program, box);

    // Minimised and restored through the taskbar entry, the box goes and comes back with Form1.
    const HWND application = GetWindow(program.Form1, GW_OWNER);
    // Each window follows in its own time: the taskbar entry's state is no sign that Form1 and
    // the box have followed already.
    PostMessageW(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(application) != FALSE; }));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(box); }));
    PostMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(box) != FALSE; }));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(program.Form1) != FALSE; }));
    EXPECT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndActive == box; }));

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(program.Form1) != FALSE; }));
    EXPECT_EQ(TextOf(program.Label2), NotConnected);
    EXPECT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndFocus == program.Button1; }))
        << "the focus goes back to the control that had it";
}

TEST(Form1, ErrorBoxHoldsForm1WhenAnotherWindowIsActive)
{
    if (!UnderWine())
        GTEST_SKIP() << "removing wsock32.dll for one program needs Wine's DLL overrides";
    TDllOverrides winsock;
    winsock.Disable(L"wsock32");
    TProgram program;
    ASSERT_TRUE(program.Started());
    SendMessageW(program.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"127.0.0.1"));

    TWindowInFront front;
    ASSERT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndActive == nullptr; }))
        << "the program is in the background";
    // Button1's notification itself: a click would make Form1 the active window.
    PostMessageW(program.Form1, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(program.Button1), BN_CLICKED),
                 reinterpret_cast<LPARAM>(program.Button1));
    const HWND box = WaitForErrorBox(program);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(GetWindow(box, GW_OWNER), program.Form1);
    EXPECT_FALSE(IsWindowEnabled(program.Form1)) << "a second press cannot reach Button1 under the box";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
}

TEST(PrivateNetwork, PressShowsTheServerTimeThenTheFailure)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    TProgram program;
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Press(L"127.0.0.1"), L"2026/12/15 下午 02:05:09");
    server.ShortReply = true;
    EXPECT_EQ(program.Press(L"127.0.0.1"), Failure);
}

// Each control as a screen reader reads it: the edit box named by the label before it, not
// by the heading above.
TEST(Form1, ScreenReaderReadsEachControlsRoleAndName)
{
    const TCom com;
    TProgram program;
    ASSERT_TRUE(program.Started());
    struct TCase {
        const char* What;
        HWND Window;
        LONG Object;
        TSpoken Spoken;
    };
    const TCase cases[] = {
        // Its client area, which Wine's proxies read in every prefix, is named by the title.
        {"Form1", program.Form1, OBJID_CLIENT, {L"中原標準時間", ROLE_SYSTEM_CLIENT}},
        {"Edit1", program.Edit1, OBJID_CLIENT, {L"時間Server", ROLE_SYSTEM_TEXT}},
        {"Button1", program.Button1, OBJID_CLIENT, {L"Get time", ROLE_SYSTEM_PUSHBUTTON}},
        {"Label2", program.Label2, OBJID_CLIENT, {NotConnected, ROLE_SYSTEM_STATICTEXT}},
    };
    for (const TCase& control : cases)
        EXPECT_TRUE(SpeaksAs(SpokenOf(control.Window, control.Object), control.Spoken)) << control.What;
}

// The Windows version that Wine tells the program, for as long as this lives: Wine reads it
// when the program starts.
class TWineVersion {
public:
    explicit TWineVersion(const std::wstring& version)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, Key, L"Version", REG_SZ, version.c_str(),
                        static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t)));
    }
    ~TWineVersion() { RegDeleteKeyValueW(HKEY_CURRENT_USER, Key, L"Version"); }
    TWineVersion(const TWineVersion&) = delete;
    TWineVersion& operator=(const TWineVersion&) = delete;

private:
    static constexpr const wchar_t* Key = L"Software\\Wine\\AppDefaults\\ntpclock.exe";
};

struct AnnouncementCase {
    const char* name;
    const wchar_t* wineVersion;
    bool liveRegions;
};

class AnnouncementTest : public ::testing::TestWithParam<AnnouncementCase> {};

// After each press, the status label tells a screen reader of its new text without the
// focus moving there: its name's change on every Windows, and from Windows 8 on a live
// region's change too. Wine 8 refuses the live-region setting itself (SetHwndProp answers
// E_NOTIMPL), and the program goes on all the same.
TEST_P(AnnouncementTest, PressTellsAScreenReaderOfTheNewStatus)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    if (!UnderWine())
        GTEST_SKIP() << "the Windows version that the program sees is set through Wine's settings";
    const TCom com;
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    const TWineVersion version(GetParam().wineVersion);
    TProgram program;
    ASSERT_TRUE(program.Started());
    TTextEvents events(program.ProcessId());
    ASSERT_TRUE(events.Hooked()) << "SetWinEventHook failed with error " << GetLastError();

    for (const std::wstring shown : {L"2026/12/15 下午 02:05:09", L"連不上主機!"}) {
        server.ShortReply = shown == Failure;
        ASSERT_EQ(program.Press(L"127.0.0.1"), shown);
        EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_NAMECHANGE, program.Label2, shown)) << "the name change";
        if (GetParam().liveRegions) {
            EXPECT_TRUE(events.WaitFor(TTextEvents::LiveRegionChangedEvent, program.Label2, shown))
                << "the live region's change";
        }
    }
    // Each press's events come one right after the other: the first press's are all in.
    if (!GetParam().liveRegions) {
        EXPECT_FALSE(events.Seen(TTextEvents::LiveRegionChangedEvent)) << "a system without live regions";
    }
}

INSTANTIATE_TEST_SUITE_P(PrivateNetwork, AnnouncementTest,
                         ::testing::Values(AnnouncementCase{"Windows7", L"win7", false},
                                           AnnouncementCase{"Windows8", L"win8", true},
                                           AnnouncementCase{"Windows10", L"win10", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the accessibility services (no oleacc.dll, as on a Windows 2000 without Active
// Accessibility 2.0) the window works as before, and still tells of each new status.
TEST(PrivateNetwork, PressWorksWithoutTheAccessibilityServices)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    if (!UnderWine())
        GTEST_SKIP() << "removing oleacc.dll for one program needs Wine's DLL overrides";
    const TCom com;
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    TDllOverrides overrides;
    overrides.Disable(L"oleacc");
    TProgram program;
    ASSERT_TRUE(program.Started());
    TTextEvents events(program.ProcessId());
    ASSERT_TRUE(events.Hooked()) << "SetWinEventHook failed with error " << GetLastError();
    const std::wstring shown = L"2026/12/15 下午 02:05:09";
    ASSERT_EQ(program.Press(L"127.0.0.1"), shown);
    EXPECT_TRUE(events.WaitFor(EVENT_OBJECT_NAMECHANGE, program.Label2, shown));
}

// The user types an IPv6 address, or a name with only an IPv6 address, and sees the time.
TEST(IPv6Network, PressShowsTheTimeOfAServerOverIPv6)
{
    SKIP_OUTSIDE_IPV6_NETWORK();
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer loopback("::1");
    TTimeServer global("2001:db8::1");
    TProgram program;
    ASSERT_TRUE(program.Started());
    for (const wchar_t* host : {L"::1", L"[::1]", L"only-ipv6.test"})
        EXPECT_EQ(program.Press(host), L"2026/12/15 下午 02:05:09") << ToUtf8(host);
    EXPECT_TRUE(loopback.WaitForAnswered(2));
    EXPECT_TRUE(global.WaitForAnswered(1));
}

TEST(PrivateNetwork, PlainEnterPressesButton1OnlyWhenItHasTheFocus)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    TProgram program;
    ASSERT_TRUE(program.Started());
    SendMessageW(program.Edit1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"127.0.0.1"));

    PostKey(program.Edit1, VK_RETURN);
    // Tab moves the focus on to Button1 once the Enter before it has been handled in full.
    PostKey(program.Edit1, VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndFocus == program.Button1; }));
    EXPECT_EQ(TextOf(program.Label2), NotConnected) << "Enter in Edit1 presses nothing";

    // Held modifier keys show only in input from the keyboard, which goes to the window in
    // front; Tab typed after the chords moves the focus back to Edit1 once they are handled.
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == program.Form1; }));
    Type({VK_SHIFT, VK_RETURN});
    Type({VK_CONTROL, VK_RETURN});
    Type({VK_TAB});
    ASSERT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndFocus == program.Edit1; }));
    EXPECT_EQ(TextOf(program.Label2), NotConnected) << "Shift+Enter and Ctrl+Enter on Button1 press nothing";

    PostKey(program.Edit1, VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndFocus == program.Button1; }));
    PostKey(program.Button1, VK_RETURN);
    EXPECT_TRUE(WaitUntil([&] { return TextOf(program.Label2) != NotConnected; }));
    EXPECT_EQ(TextOf(program.Label2), L"2026/12/15 下午 02:05:09");
    // The server counts a request once its reply is out, which may be after the label changed.
    EXPECT_TRUE(server.WaitForAnswered(1));
    EXPECT_EQ(server.Requests(), 1);
}

struct SettingsCase {
    const char* name;
    std::map<std::wstring, std::wstring> settings;
    const wchar_t* shown;
};

class SettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsTest, PressShowsTheTimeInTheUsersFormat)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TPinnedSettings settings(GetParam().settings);
    TTimeServer server;
    TProgram program;
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Press(L"127.0.0.1"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    PrivateNetwork, SettingsTest,
    ::testing::Values(SettingsCase{"TaiwanTwelveHourDesignatorFirst", TaiwanTwelveHour, L"2026/12/15 下午 02:05:09"},
                      SettingsCase{"GermanTwentyFourHour", GermanTwentyFourHour, L"15.12.2026 14:05:09"},
                      SettingsCase{"TaiwanCalendar", TaiwanCalendar, ServerTimeInTaiwanCalendar}),
    [](const auto& info) { return std::string(info.param.name); });

// Sends the program's window a message of the test's own through a hook of `library`
// (built beside this test), which handles it inside the program's process.
::testing::AssertionResult SendThroughHook(const TProgram& program, const wchar_t* library, const char* hookName,
                                           const wchar_t* message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    const HMODULE hookLibrary = LoadLibraryW(library);
    if (!hookLibrary)
        return ::testing::AssertionFailure() << "LoadLibraryW failed with error " << GetLastError();
    const auto hookProc =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(hookLibrary, hookName)));
    const HHOOK hook =
        hookProc ? SetWindowsHookExW(WH_CALLWNDPROC, hookProc, hookLibrary, program.ThreadId()) : nullptr;
    const DWORD error = GetLastError();
    if (hook) {
        SendMessageW(program.Form1, RegisterWindowMessageW(message), wParam, lParam);
        UnhookWindowsHookEx(hook);
    }
    FreeLibrary(hookLibrary);
    if (!hookProc)
        return ::testing::AssertionFailure() << "the hook library exports no " << hookName;
    if (!hook)
        return ::testing::AssertionFailure() << "SetWindowsHookExW failed with error " << error;
    return ::testing::AssertionSuccess();
}

TEST(PrivateNetwork, AnnouncedSettingsChangeTakesEffectAtTheNextPress)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TPinnedSettings settings(GermanTwentyFourHour);
    TTimeServer server;
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.Press(L"127.0.0.1"), L"15.12.2026 14:05:09");

    // The change made inside the program's process (see LocaleChangeHook.cpp).
    ASSERT_TRUE(
        SendThroughHook(program, L"LocaleChangeHook.dll", "ChangeShortDateHook", L"NtpClockTest.ChangeShortDate"));
    EXPECT_EQ(program.Press(L"127.0.0.1"), L"15.12.2026 14:05:09") << "read only when the change is announced";

    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"), SMTO_ABORTIFHUNG, 5000,
                        nullptr);
    EXPECT_EQ(program.Press(L"127.0.0.1"), L"2026-12-15 14:05:09");
}

// The socket library is loaded at each press, not once for the program's life: a press
// made after it went missing shows the error box, and the label keeps the last press's time.
TEST(PrivateNetwork, EachPressLoadsTheSocketLibraryAnew)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    if (!UnderWine())
        GTEST_SKIP() << "removing wsock32.dll for one program needs Wine's DLL overrides";
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    TDllOverrides winsock;
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_EQ(program.Press(L"127.0.0.1"), L"2026/12/15 下午 02:05:09");

    winsock.Disable(L"wsock32");
    PostMessageW(program.Button1, BM_CLICK, 0, 0);
    const HWND box = WaitForErrorBox(program);
    ASSERT_NE(box, nullptr);
    ExpectMissingWinsockBox(program, box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(program.Form1) != FALSE; }));
    EXPECT_EQ(TextOf(program.Label2), L"2026/12/15 下午 02:05:09") << "the window stays as the last press left it";
    EXPECT_TRUE(server.WaitForAnswered(1));
    EXPECT_EQ(server.Requests(), 1) << "the press without the socket library sends nothing";
}

// A folder of the test's own holding a copy of the program in one folder and its working
// folder beside it, with a planted DLL (PlantedDll.cpp) under a system DLL's name in one of
// the two; removed with everything in it.
class TPlantedFolders {
public:
    enum class TPlace { BesideTheProgram, InTheWorkingFolder };

    TPlantedFolders(const std::wstring& dll, TPlace place) : FDll(dll)
    {
        wchar_t temp[MAX_PATH] = L"";
        const DWORD length = GetTempPathW(MAX_PATH, temp);
        if (length == 0 || length >= MAX_PATH) {
            FError = "GetTempPathW failed with error " + std::to_string(GetLastError());
            return;
        }
        FRoot = std::wstring(temp) + L"ntpclock-planted-" + std::to_wstring(GetCurrentProcessId());
        for (const std::wstring& folder : {FRoot, ProgramFolder(), WorkingFolder()})
            if (!CreateDirectoryW(folder.c_str(), nullptr) && Fail("CreateDirectoryW", folder))
                return;
        if (!CopyFileW(BesideThisProgram(NTPCLOCK_PROGRAM).c_str(), Program().c_str(), TRUE) &&
            Fail("CopyFileW", Program()))
            return;
        FPlanted = (place == TPlace::BesideTheProgram ? ProgramFolder() : WorkingFolder()) + L"\\" + FDll;
        if (!CopyFileW(BesideThisProgram("PlantedDll.dll").c_str(), FPlanted.c_str(), TRUE))
            Fail("CopyFileW", FPlanted);
    }
    ~TPlantedFolders()
    {
        for (const std::wstring& file : {Program(), FPlanted, FPlanted + L".loaded"})
            DeleteFileW(file.c_str());
        for (const std::wstring& folder : {ProgramFolder(), WorkingFolder(), FRoot})
            RemoveDirectoryW(folder.c_str());
    }
    TPlantedFolders(const TPlantedFolders&) = delete;
    TPlantedFolders& operator=(const TPlantedFolders&) = delete;

    ::testing::AssertionResult Ready() const { return WithoutCause(FError); }
    std::wstring Program() const { return ProgramFolder() + L"\\ntpclock.exe"; }
    std::wstring WorkingFolder() const { return FRoot + L"\\work"; }
    // Whether the planted DLL was loaded: it left its marker.
    bool Loaded() const { return GetFileAttributesW((FPlanted + L".loaded").c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    std::wstring ProgramFolder() const { return FRoot + L"\\program"; }

    // Keeps the cause of a failed call; true, for the caller to stop.
    bool Fail(const char* call, const std::wstring& path)
    {
        FError = std::string(call) + " failed with error " + std::to_string(GetLastError()) + " for " + ToUtf8(path);
        return true;
    }

    std::wstring FDll;
    std::wstring FRoot;
    std::wstring FPlanted;
    std::string FError;
};

struct PlantedCase {
    const char* what;
    const wchar_t* dll;
    TPlantedFolders::TPlace place;
};

class PlantedDllTest : public ::testing::TestWithParam<PlantedCase> {};

// Someone left a DLL named as one of the socket library's beside the program or in the
// folder it works in (an unpacked download's folder), and Wine looks for that DLL as
// Windows does: the press does not load it, takes the system's own and shows the time.
TEST_P(PlantedDllTest, PressLoadsNoPlantedDll)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    const auto& c = GetParam();
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    const TPlantedFolders planted(std::wstring(c.dll) + L".dll", c.place);
    ASSERT_TRUE(planted.Ready());
    TDllOverrides overrides;
    overrides.PreferFile(c.dll);
    TProgram program(SW_SHOWNORMAL, planted.Program(), planted.WorkingFolder().c_str());
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(program.Press(L"127.0.0.1"), L"2026/12/15 下午 02:05:09") << c.what;
    EXPECT_FALSE(planted.Loaded()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    PrivateNetwork, PlantedDllTest,
    ::testing::Values(
        PlantedCase{"wsock32 beside the program", L"wsock32", TPlantedFolders::TPlace::BesideTheProgram},
        PlantedCase{"wsock32 in the working folder", L"wsock32", TPlantedFolders::TPlace::InTheWorkingFolder},
        PlantedCase{"ws2_32 beside the program", L"ws2_32", TPlantedFolders::TPlace::BesideTheProgram},
        PlantedCase{"ws2_32 in the working folder", L"ws2_32", TPlantedFolders::TPlace::InTheWorkingFolder}),
    CaseName());

// Whether the program's window is drawn at pixelsPerInch. From Wine 10 on, that is the
// resolution that the Wine session began with (LogPixels, where the Control Panel keeps it),
// whatever the setting says when the program starts. So each screen scale runs in a session
// of its own (scripts/wine-session.sh), and the other tests in the suite's, which begins
// at 96.
::testing::AssertionResult DrawnAt(const TProgram& program, UINT pixelsPerInch)
{
    if (!MeasuresInScreenPixels)
        return ::testing::AssertionFailure() << "the driver sees the windows scaled to 96 pixels per inch";
    const UINT drawnAt = GetDpiForWindow(program.Form1);
    if (drawnAt == pixelsPerInch)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Form1 is drawn at " << drawnAt << " pixels per inch, not " << pixelsPerInch
                                         << ": the Wine session began at another resolution";
}

// A control's bounds in its parent's client area.
RECT BoundsInParent(HWND control)
{
    RECT bounds{};
    GetWindowRect(control, &bounds);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

LONG HeightOf(HWND control)
{
    const RECT bounds = BoundsInParent(control);
    return bounds.bottom - bounds.top;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& rect)
{
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " + std::to_string(rect.right - rect.left) +
           "x" + std::to_string(rect.bottom - rect.top);
}

// Every control, the status label's whole text included, lies in Form1's client area, with
// no scroll bar and the window on the work area. Returns the window's bounds.
RECT ExpectEveryControlWhole(const TProgram& program)
{
    RECT client{};
    GetClientRect(program.Form1, &client);
    RECT window{};
    GetWindowRect(program.Form1, &window);
    const RECT button = BoundsInParent(program.Button1);
    const RECT label = BoundsInParent(program.Label2);
    std::cout << "window " << Describe(window) << ", client " << Describe(client) << ", Button1 " << Describe(button)
              << ", Label2 " << Describe(label) << "\n";

    const LONG style = GetWindowLongW(program.Form1, GWL_STYLE);
    EXPECT_FALSE(style & WS_HSCROLL) << "a horizontal scroll bar shows";
    EXPECT_FALSE(style & WS_VSCROLL) << "a vertical scroll bar shows";
    EXPECT_TRUE(Contains(client, button)) << "Button1 at " << Describe(button) << " outside " << Describe(client);
    EXPECT_TRUE(Contains(client, label)) << "Label2 at " << Describe(label) << " outside " << Describe(client);
    for (const HWND control : ChildrenOf(program.Form1)) {
        RECT bounds = BoundsInParent(control);
        // The label aligned to the top edge spans at least the client area's width.
        if (bounds.left == 0 && bounds.top == 0) {
            EXPECT_GE(bounds.right, client.right) << "the label at the top spans the client area";
            bounds.right = std::min(bounds.right, client.right);
        }
        EXPECT_TRUE(Contains(client, bounds)) << "the " << ToUtf8(ClassOf(control)) << " \"" << ToUtf8(TextOf(control))
                                              << "\" at " << Describe(bounds) << " outside " << Describe(client);
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    EXPECT_TRUE(GetMonitorInfoW(MonitorFromWindow(program.Form1, MONITOR_DEFAULTTONEAREST), &monitor));
    EXPECT_TRUE(Contains(monitor.rcWork, window)) << "the window leaves the work area " << Describe(monitor.rcWork);
    return window;
}

class ScreenScaleTest : public ::testing::TestWithParam<DWORD> {};

// After a press that shows a time, at each scale a user sets (100, 125, 150 and 200 %),
// Button1 and the status label's whole text are in view without scrolling; so is the
// longest text a press shows, the failure of an nts:// server with its reason. Each runs alone
// in a Wine session that begins at its resolution (tests/win32/CMakeLists.txt).
TEST_P(ScreenScaleTest, PressShowsEveryControlWhole)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    const DWORD pixelsPerInch = GetParam();
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, pixelsPerInch));
    ASSERT_EQ(program.Press(L"nts://127.0.0.1"), L"連不上主機!（此版本不支援 NTS）");
    ExpectEveryControlWhole(program);
    // This program cannot ask over NTS, and nothing goes in plain SNTP instead.
    EXPECT_EQ(server.Requests(), 0) << "a request left for an nts:// text";
    ASSERT_EQ(program.Press(L"127.0.0.1"), L"2026/12/15 下午 02:05:09");

    const RECT window = ExpectEveryControlWhole(program);
    if (pixelsPerInch == 96) {
        EXPECT_EQ(window.right - window.left, StoredWidth) << "the stored outer size";
        EXPECT_EQ(window.bottom - window.top, StoredHeight) << "the stored outer size";
    } else {
        EXPECT_GT(HeightOf(program.Button1), 20) << "the controls grew with the resolution";
    }
}

INSTANTIATE_TEST_SUITE_P(PrivateNetwork, ScreenScaleTest, ::testing::Values(96, 120, 144, 192),
                         [](const auto& info) { return "At" + std::to_string(info.param) + "PixelsPerInch"; });

// Does what Windows does when the window moves to a monitor of pixelsPerInch from one of
// previous, inside the program (see DpiChangeHook.cpp): asks the window the size it will
// take there, then suggests bounds of that size with their top left corner at topLeft.
::testing::AssertionResult ChangeDpi(const TProgram& program, WORD previous, WORD pixelsPerInch, POINT topLeft)
{
    return SendThroughHook(program, L"DpiChangeHook.dll", "ChangeDpiHook", L"NtpClockTest.ChangeDpi",
                           MAKEWPARAM(pixelsPerInch, previous),
                           MAKELPARAM(static_cast<WORD>(topLeft.x), static_cast<WORD>(topLeft.y)));
}

// The size the window answered to the last WM_GETDPISCALEDSIZE; none when it left Windows'.
std::optional<SIZE> AnsweredSize(const TProgram& program)
{
    if (!GetPropW(program.Form1, L"NtpClockTest.Answered"))
        return std::nullopt;
    return SIZE{static_cast<LONG>(reinterpret_cast<INT_PTR>(GetPropW(program.Form1, L"NtpClockTest.AnsweredWidth"))),
                static_cast<LONG>(reinterpret_cast<INT_PTR>(GetPropW(program.Form1, L"NtpClockTest.AnsweredHeight")))};
}

std::string Describe(SIZE size)
{
    return std::to_string(size.cx) + "x" + std::to_string(size.cy);
}

SIZE SizeOf(const RECT& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The window's bounds are the suggested ones: the size it answered, at topLeft.
void ExpectSuggestedBounds(const TProgram& program, POINT topLeft)
{
    RECT window{};
    GetWindowRect(program.Form1, &window);
    const std::optional<SIZE> answered = AnsweredSize(program);
    ASSERT_TRUE(answered) << "WM_GETDPISCALEDSIZE unanswered";
    EXPECT_EQ(Describe(SizeOf(window)), Describe(*answered)) << "the size taken is the size answered";
    EXPECT_EQ(window.left, topLeft.x) << "the suggested place";
    EXPECT_EQ(window.top, topLeft.y) << "the suggested place";
}

// Moved to a monitor of another resolution, the window fits itself there, and back on the
// first one it is as it was.
TEST(PrivateNetwork, RefitsOnAMonitorOfAnotherResolution)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, 96));
    ASSERT_EQ(program.Press(L"127.0.0.1"), L"2026/12/15 下午 02:05:09");
    RECT stored{};
    GetWindowRect(program.Form1, &stored);
    const LONG storedButtonHeight = HeightOf(program.Button1);

    ASSERT_TRUE(ChangeDpi(program, 96, 192, {stored.left, stored.top}));
    const RECT window = ExpectEveryControlWhole(program);
    EXPECT_GT(window.right - window.left, StoredWidth) << "the window grew";
    EXPECT_GT(HeightOf(program.Button1), storedButtonHeight) << "the controls grew";

    ASSERT_TRUE(ChangeDpi(program, 192, 96, {stored.left, stored.top}));
    RECT back{};
    GetWindowRect(program.Form1, &back);
    EXPECT_EQ(back.right - back.left, StoredWidth) << "the stored outer size again";
    EXPECT_EQ(back.bottom - back.top, StoredHeight) << "the stored outer size again";
    EXPECT_EQ(HeightOf(program.Button1), storedButtonHeight);
    EXPECT_EQ(TextOf(program.Label2), L"2026/12/15 下午 02:05:09") << "the time stays";
}

// Windows suggests bounds that differ from the window's in place and size: the size that the
// window answered for the new resolution, where the user dragged it. The window takes them,
// whole at each resolution, and at 96 pixels per inch it has its stored size again.
TEST(PrivateNetwork, TakesTheSuggestedBoundsAtEachResolution)
{
    SKIP_OUTSIDE_PRIVATE_NETWORK();
    TPinnedSettings settings(TaiwanTwelveHour);
    TTimeServer server;
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, 96));
    ASSERT_EQ(program.Press(L"127.0.0.1"), L"2026/12/15 下午 02:05:09");

    struct TChange {
        WORD PixelsPerInch;
        POINT TopLeft;
    };
    WORD previous = 96;
    for (const auto& [pixelsPerInch, topLeft] :
         {TChange{144, {120, 60}}, TChange{192, {40, 20}}, TChange{120, {200, 100}}, TChange{96, {300, 200}}}) {
        SCOPED_TRACE("at " + std::to_string(pixelsPerInch) + " pixels per inch");
        ASSERT_TRUE(ChangeDpi(program, previous, pixelsPerInch, topLeft));
        ExpectSuggestedBounds(program, topLeft);
        const RECT window = ExpectEveryControlWhole(program);
        if (pixelsPerInch == 96) {
            EXPECT_EQ(Describe(SizeOf(window)), Describe(SIZE{StoredWidth, StoredHeight})) << "the stored outer size";
        } else if (pixelsPerInch == 192) {
            // Between, whether the window grows depends on the font's sizes: Wine 10's
            // bitmap "MS Sans Serif" is no taller at 120 and 144 than the stored size holds.
            EXPECT_GT(window.right - window.left, StoredWidth) << "the window grew";
            EXPECT_GT(window.bottom - window.top, StoredHeight) << "the window grew";
        }
        previous = pixelsPerInch;
    }
}

// The frame that Windows draws around a client area of Form1's style at pixelsPerInch: of
// that resolution for a window in the second per-monitor mode, of the system's otherwise.
SIZE FrameAt(const TProgram& program, UINT pixelsPerInch)
{
    constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT frame{0, 0, 0, 0};
    if (AreDpiAwarenessContextsEqual(GetWindowDpiAwarenessContext(program.Form1),
                                     DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        AdjustWindowRectExForDpi(&frame, style, FALSE, 0, pixelsPerInch);
    else
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    return SizeOf(frame);
}

// Sized by the user, the window keeps that size from then on: its client area scaled with
// the resolution, and back at the first resolution exactly the user's.
TEST(Form1, KeepsTheUsersSizeScaledAcrossResolutions)
{
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, 96));
    constexpr SIZE UsersSize{420, 230};
    SetWindowPos(program.Form1, nullptr, 267, 146, UsersSize.cx, UsersSize.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT window{};
    ASSERT_TRUE(WaitUntil([&] {
        GetWindowRect(program.Form1, &window);
        return SizeOf(window).cx == UsersSize.cx && SizeOf(window).cy == UsersSize.cy;
    }));

    const SIZE frame96 = FrameAt(program, 96);
    const SIZE frame144 = FrameAt(program, 144);
    const SIZE at144{MulDiv(UsersSize.cx - frame96.cx, 144, 96) + frame144.cx,
                     MulDiv(UsersSize.cy - frame96.cy, 144, 96) + frame144.cy};
    ASSERT_TRUE(ChangeDpi(program, 96, 144, {300, 100}));
    ExpectSuggestedBounds(program, {300, 100});
    GetWindowRect(program.Form1, &window);
    EXPECT_EQ(Describe(SizeOf(window)), Describe(at144)) << "the user's client area, scaled";

    ASSERT_TRUE(ChangeDpi(program, 144, 96, {267, 146}));
    ExpectSuggestedBounds(program, {267, 146});
    GetWindowRect(program.Form1, &window);
    EXPECT_EQ(Describe(SizeOf(window)), Describe(UsersSize)) << "the user's own size";
}

// Where Form1 lies on the work area of its monitor as a maximised window does: the frame
// around it, just outside.
::testing::AssertionResult FillsTheWorkArea(const TProgram& program)
{
    RECT window{};
    GetWindowRect(program.Form1, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(program.Form1, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT client{};
    GetClientRect(program.Form1, &client);
    MapWindowPoints(program.Form1, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (IsZoomed(program.Form1) && Contains(window, monitor.rcWork) && Contains(monitor.rcWork, client))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (IsZoomed(program.Form1) ? "maximised" : "not maximised") << ", window at "
                                         << Describe(window) << ", client area at " << Describe(client)
                                         << ", work area " << Describe(monitor.rcWork);
}

// Carries out a title-bar command in Form1's thread and returns once it is done: the window's
// state flips before its new bounds are set, so a wait on IsZoomed alone can read the old ones.
::testing::AssertionResult SystemCommand(const TProgram& program, WPARAM command)
{
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(program.Form1, WM_SYSCOMMAND, command, 0, SMTO_NORMAL, ReactionTimeoutMs, &result))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "WM_SYSCOMMAND " << command << " not carried out within "
                                         << ReactionTimeoutMs / 1000 << " s, error " << GetLastError();
}

// Maximised, the window stays so and fills the work area across changes of resolution, and
// restores to its fitted size at the resolution of the moment: the size that it answers
// when it changes resolution unmaximised.
TEST(Form1, StaysMaximisedAcrossResolutions)
{
    TProgram program(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, 96));
    ASSERT_TRUE(FillsTheWorkArea(program));

    ASSERT_TRUE(ChangeDpi(program, 96, 144, {0, 0}));
    EXPECT_TRUE(FillsTheWorkArea(program));
    ASSERT_TRUE(ChangeDpi(program, 144, 96, {0, 0}));
    EXPECT_TRUE(FillsTheWorkArea(program));
    ASSERT_TRUE(SystemCommand(program, SC_RESTORE));
    ASSERT_FALSE(IsZoomed(program.Form1));
    RECT window{};
    GetWindowRect(program.Form1, &window);
    EXPECT_EQ(Describe(SizeOf(window)), Describe(SIZE{StoredWidth, StoredHeight})) << "restored at 96";

    ASSERT_TRUE(SystemCommand(program, SC_MAXIMIZE));
    ASSERT_TRUE(IsZoomed(program.Form1));
    ASSERT_TRUE(ChangeDpi(program, 96, 144, {0, 0}));
    EXPECT_TRUE(FillsTheWorkArea(program));
    ASSERT_TRUE(SystemCommand(program, SC_RESTORE));
    ASSERT_FALSE(IsZoomed(program.Form1));
    GetWindowRect(program.Form1, &window);
    const SIZE restored = SizeOf(window);
    ExpectEveryControlWhole(program);

    ASSERT_TRUE(ChangeDpi(program, 144, 96, {window.left, window.top}));
    ASSERT_TRUE(ChangeDpi(program, 96, 144, {window.left, window.top}));
    ExpectSuggestedBounds(program, {window.left, window.top});
    EXPECT_EQ(Describe(restored), Describe(*AnsweredSize(program))) << "restored at 144";
}

// Moved to a second monitor of another resolution, right of the first, the window lands
// at the suggested place there and stays, and back on the first monitor it is as it was.
// win32.TwoMonitors runs this on a display of two monitors side by side; on one of a single
// monitor the program's own calls see a second one (see DpiChangeHook.cpp).
TEST(Form1, MovesToAMonitorOfAnotherResolutionAndBack)
{
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, 96));
    // wine-two-monitors.sh says how many monitors its display shows.
    const char* const monitors = std::getenv("NTPCLOCK_MONITORS");
    const bool twoMonitors = monitors && std::string(monitors) == "2";
    ASSERT_EQ(GetSystemMetrics(SM_CMONITORS), twoMonitors ? 2 : 1) << "the monitors that Wine shows";
    if (!twoMonitors) {
        ASSERT_TRUE(SendThroughHook(program, L"DpiChangeHook.dll", "ChangeDpiHook", L"NtpClockTest.AddSecondMonitor"));
    }
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO first{};
    first.cbSize = sizeof first;
    GetMonitorInfoW(primary, &first);
    const POINT onSecond{first.rcMonitor.right + 64, 48};
    // Wine 10 counts both Xinerama heads but places each at the first one's bounds: no
    // monitor holds the place on the second, so the move cannot be made on that display.
    if (twoMonitors && !MonitorFromPoint(onSecond, MONITOR_DEFAULTTONULL))
        GTEST_SKIP() << "this Wine shows no second monitor right of the first";
    ASSERT_TRUE(ChangeDpi(program, 96, 144, onSecond));
    ExpectSuggestedBounds(program, onSecond);
    // Anything the window did after the move is done by the time it answers.
    SendMessageW(program.Form1, WM_NULL, 0, 0);
    ExpectSuggestedBounds(program, onSecond);
    if (twoMonitors) {
        EXPECT_NE(MonitorFromWindow(program.Form1, MONITOR_DEFAULTTONEAREST), primary) << "on the second monitor";
        ExpectEveryControlWhole(program);
    }

    ASSERT_TRUE(ChangeDpi(program, 144, 96, {267, 146}));
    ExpectSuggestedBounds(program, {267, 146});
    RECT window{};
    GetWindowRect(program.Form1, &window);
    EXPECT_EQ(Describe(SizeOf(window)), Describe(SIZE{StoredWidth, StoredHeight})) << "the stored outer size";
}

// Dragged onto a monitor of another resolution, the window takes the suggested place even
// where it still straddles both monitors: that place keeps it under the cursor, and held
// inside one monitor's work area it would jump. Where the scale changes in place, the same
// bounds are held inside the work area of the monitor with the most of them. The program's
// own calls see a second monitor right of the first (see DpiChangeHook.cpp).
TEST(Form1, TakesTheSuggestedPlaceAcrossTwoMonitorsWhileTheUserDragsIt)
{
    TProgram program;
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, 96));
    ASSERT_TRUE(SendThroughHook(program, L"DpiChangeHook.dll", "ChangeDpiHook", L"NtpClockTest.AddSecondMonitor"));
    MONITORINFO first{};
    first.cbSize = sizeof first;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &first);
    // A quarter of the window on the first monitor, the rest on the second.
    const POINT straddling{first.rcMonitor.right - StoredWidth / 4, 48};

    SendMessageW(program.Form1, WM_ENTERSIZEMOVE, 0, 0);
    ASSERT_TRUE(ChangeDpi(program, 96, 144, straddling));
    ExpectSuggestedBounds(program, straddling);
    ASSERT_TRUE(ChangeDpi(program, 144, 96, straddling));
    ExpectSuggestedBounds(program, straddling);
    SendMessageW(program.Form1, WM_EXITSIZEMOVE, 0, 0);

    ASSERT_TRUE(ChangeDpi(program, 96, 144, straddling));
    RECT window{};
    GetWindowRect(program.Form1, &window);
    EXPECT_EQ(window.left, first.rcMonitor.right) << "held inside the second monitor's work area";
}

// A change of scale neither activates nor shows the window: maximised behind another
// program's window, or folded into its taskbar entry, it stays so across 96 -> 144 -> 96,
// and restores to its size refitted at the resolution of the moment.
TEST(Form1, ChangeOfScaleLeavesAMaximisedWindowBehindOrFolded)
{
    TProgram program(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(DrawnAt(program, 96));
    const HWND application = GetWindow(program.Form1, GW_OWNER);
    for (const bool folded : {false, true}) {
        SCOPED_TRACE(folded ? "folded into the taskbar entry" : "behind another program's window");
        std::optional<TWindowInFront> front;
        if (folded) {
            ASSERT_TRUE(SystemCommand(program, SC_MINIMIZE));
            ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(program.Form1); }));
        } else {
            front.emplace();
            ASSERT_TRUE(WaitUntil([&] { return ThreadWindowsOf(program).hwndActive == nullptr; }))
                << "the program is in the background";
        }
        const HWND foreground = GetForegroundWindow();
        struct TChange {
            WORD Previous;
            WORD PixelsPerInch;
        };
        for (const auto& [previous, pixelsPerInch] : {TChange{96, 144}, TChange{144, 96}}) {
            SCOPED_TRACE("at " + std::to_string(pixelsPerInch) + " pixels per inch");
            ASSERT_TRUE(ChangeDpi(program, previous, pixelsPerInch, {0, 0}));
            // Anything the window did after the change is done by the time it answers.
            SendMessageW(program.Form1, WM_NULL, 0, 0);
            EXPECT_EQ(GetForegroundWindow(), foreground) << "the window in front stays there";
            EXPECT_NE(ThreadWindowsOf(program).hwndActive, program.Form1) << "Form1 was activated";
            EXPECT_EQ(IsWindowVisible(program.Form1) != FALSE, !folded);
            EXPECT_TRUE(IsZoomed(program.Form1));
        }
        if (folded) {
            PostMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
            ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(program.Form1) != FALSE; }));
            EXPECT_TRUE(FillsTheWorkArea(program)) << "back from the taskbar entry, maximised";
        }
        ASSERT_TRUE(SystemCommand(program, SC_RESTORE));
        RECT window{};
        GetWindowRect(program.Form1, &window);
        EXPECT_EQ(Describe(SizeOf(window)), Describe(SIZE{StoredWidth, StoredHeight})) << "restored at 96";
        ASSERT_TRUE(SystemCommand(program, SC_MAXIMIZE));
    }
}

// A font that cannot be made at a new resolution leaves the window with the one it had,
// working: its scroll bars still follow a resize.
TEST(Form1, KeepsItsFontWhenNoneCanBeMade)
{
    TProgram program;
    ASSERT_TRUE(program.Started());
    const RECT button = BoundsInParent(program.Button1);
    ASSERT_TRUE(SendThroughHook(program, L"DpiChangeHook.dll", "ChangeDpiHook", L"NtpClockTest.FailFonts"));
    ASSERT_TRUE(ChangeDpi(program, 96, 144, {267, 146}));
    EXPECT_EQ(Describe(BoundsInParent(program.Button1)), Describe(button)) << "the controls fitted to the kept font";

    SetWindowPos(program.Form1, nullptr, 0, 0, 150, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(WaitUntil([&] { return (GetWindowLongW(program.Form1, GWL_STYLE) & WS_HSCROLL) != 0; }))
        << "a horizontal scroll bar shows for the controls beyond the right edge";
    EXPECT_TRUE(IsWindow(program.Form1));
}

} // namespace
