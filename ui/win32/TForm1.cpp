#include "TForm1.h"

#include "AppTitle.h"
#include "GetTime.h"
#include "Utf16.h"
#include "Win32RegionalSettings.h"
#include "WindowCreation.h"
#include "WindowDpi.h"

#include <algorithm>
#include <exception>
#include <numeric>

namespace {

constexpr wchar_t WindowClassName[] = L"TForm1";
constexpr DWORD FormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FormExtendedStyle = 0;

// Before the build's minimum Windows version knew them: sent from Windows 8.1 on, when the
// window moves to a monitor of another resolution, and from Windows 10 1703 on before
// that, to ask the size that the window will take there.
constexpr UINT DpiChangedMessage = 0x02E0;
constexpr UINT GetDpiScaledSizeMessage = 0x02E4;

// Control identifiers start above IDOK and IDCANCEL, which the dialog manager sends for
// Enter and Escape: Button1 is not the default button, so Enter in Edit1 must press nothing.
constexpr int FirstControlId = 100;

WORD ControlId(std::size_t control)
{
    return static_cast<WORD>(FirstControlId + control);
}

HFONT CreateLayoutFont(const TLayoutFont& font, int height)
{
    return CreateFontW(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       ToUtf16(font.Family).c_str());
}

// The size of a text in a font, as a label sizes itself to its caption.
SIZE TextExtent(HFONT font, const std::wstring& text)
{
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    size.cy = std::max<LONG>(size.cy, metrics.tmHeight);
    return size;
}

// A window of size with its top left corner wanted at topLeft: one grown past the work
// area's edge moves back onto it, as far as it can.
RECT HeldTo(const RECT& workArea, POINT topLeft, SIZE size)
{
    const LONG left = std::max<LONG>(workArea.left, std::min<LONG>(topLeft.x, workArea.right - size.cx));
    const LONG top = std::max<LONG>(workArea.top, std::min<LONG>(topLeft.y, workArea.bottom - size.cy));
    return {left, top, left + size.cx, top + size.cy};
}

std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct TControlKind {
    const wchar_t* ClassName;
    DWORD Style;
    DWORD ExtendedStyle;
};

TControlKind KindOf(TControlClass controlClass)
{
    switch (controlClass) {
    case TControlClass::Edit:
        return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case TControlClass::Button:
        return {L"BUTTON", BS_PUSHBUTTON, 0};
    case TControlClass::Label:
        break;
    }
    // A label never takes the focus and shows "&" as it is.
    return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
}

// How far a scroll request moves, clamped to the scroll bar's range.
int ScrollTarget(const SCROLLINFO& info, WORD request, int line)
{
    const int page = static_cast<int>(info.nPage);
    int target = info.nPos;
    switch (request) {
    case SB_LINEUP:
        target -= line;
        break;
    case SB_LINEDOWN:
        target += line;
        break;
    case SB_PAGEUP:
        target -= page;
        break;
    case SB_PAGEDOWN:
        target += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        target = info.nTrackPos;
        break;
    case SB_TOP:
        target = info.nMin;
        break;
    case SB_BOTTOM:
        target = info.nMax;
        break;
    default:
        break;
    }
    return std::clamp(target, info.nMin, std::max(info.nMin, info.nMax - page + 1));
}

} // namespace

TForm1::TForm1(HINSTANCE instance, HWND applicationWindow, std::string applicationTitle)
    : FApplicationTitle(std::move(applicationTitle))
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClassName;
    CheckRegistered(RegisterClassExW(&windowClass));

    const TFormLayout& form = Form1Layout();
    try {
        // Made at its stored place and size, which it keeps wherever its controls fit; the
        // window tells the resolution that they are fitted to.
        CheckCreated(CreateWindowExW(FormExtendedStyle, WindowClassName, ToUtf16(form.Caption).c_str(), FormStyle,
                                     form.Bounds.Left, form.Bounds.Top, form.Bounds.Width, form.Bounds.Height,
                                     applicationWindow, nullptr, instance, this));
        CreateControls(instance);
        Fit(WindowPixelsPerInch(FHandle), {form.Bounds.Left, form.Bounds.Top});
    } catch (...) {
        Release();
        throw;
    }
    ReadRegionalSettings();
}

TForm1::~TForm1()
{
    Release();
}

void TForm1::Release()
{
    // The live region's settings go while its control is still there, where the window's
    // destruction has not taken them already.
    FStatus.reset();
    // Cut loose from the window first: its destruction must not reach a form that is going
    // away, nor end a message loop from here.
    if (IsWindow(FHandle)) {
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
    }
    // The stock font that stands in for one that could not be made takes no harm from this.
    DeleteObject(FFont);
    DeleteObject(FLabel3Font);
}

TForm1::TFormFit TForm1::MeasureAt(int pixelsPerInch) const
{
    const TFormLayout& form = Form1Layout();
    const auto orKept = [](HFONT made, HFONT kept) {
        if (made)
            return made;
        return kept ? kept : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    };
    TFormFit fit;
    fit.PixelsPerInch = pixelsPerInch;
    fit.Font = orKept(CreateLayoutFont(form.Font, FormFontHeightAt(form, pixelsPerInch)), FFont);
    fit.TextHeight = TextExtent(fit.Font, L"0").cy;
    fit.Fitted = FitLayout(form, pixelsPerInch, fit.TextHeight);
    fit.Label3Font =
        orKept(CreateLayoutFont(form.Controls[Label3].Font, fit.Fitted.OwnFontHeight[Label3]), FLabel3Font);
    fit.Extents = fit.Fitted.Bounds;
    for (std::size_t i = 0; i < ControlCount; ++i) {
        const TControlLayout& control = form.Controls[i];
        if (control.Class != TControlClass::Label)
            continue;
        const SIZE text = TextExtent(control.OwnFont ? fit.Label3Font : fit.Font, WindowText(FControls[i]));
        fit.Extents[i].Width = text.cx;
        fit.Extents[i].Height = text.cy;
    }
    return fit;
}

void TForm1::DiscardFonts(const TFormFit& fit) const
{
    if (fit.Font != FFont)
        DeleteObject(fit.Font);
    if (fit.Label3Font != FLabel3Font)
        DeleteObject(fit.Label3Font);
}

void TForm1::CreateControls(HINSTANCE instance)
{
    const TFormLayout& form = Form1Layout();
    // The tab order is the order of creation: controls that never take the focus first,
    // then the others by their place in the tab order.
    std::array<std::size_t, ControlCount> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return form.Controls[a].TabOrder < form.Controls[b].TabOrder;
    });
    // Screen readers name an edit box after the static control made right before it, so a
    // label that names a control moves there; labels take no part in the tab order, and
    // come before every control that does.
    for (std::size_t label = 0; label < ControlCount; ++label) {
        const std::size_t named = form.Controls[label].FocusControl;
        if (named == ControlCount)
            continue;
        const auto from = std::find(order.begin(), order.end(), label);
        std::rotate(from, from + 1, std::find(order.begin(), order.end(), named));
    }

    for (const std::size_t i : order) {
        const TControlLayout& control = form.Controls[i];
        const TControlKind kind = KindOf(control.Class);
        const DWORD tabStop = control.TabOrder == NoTabStop ? 0 : WS_TABSTOP;
        // Placed by Fit.
        FControls[i] = CheckCreated(CreateWindowExW(kind.ExtendedStyle, kind.ClassName, ToUtf16(control.Text).c_str(),
                                                    WS_CHILD | WS_VISIBLE | tabStop | kind.Style, 0, 0, 0, 0, FHandle,
                                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ControlId(i))),
                                                    instance, nullptr));
    }
    FStatus = std::make_unique<TLiveRegion>(FControls[Label2]);
}

void TForm1::Fit(int pixelsPerInch, POINT topLeft)
{
    const TFormFit fit = MeasureAt(pixelsPerInch);
    ApplyFit(fit);
    const RECT workArea = WorkAreaOf(MonitorFromWindow(FHandle, MONITOR_DEFAULTTONEAREST));
    PlaceWindow(HeldTo(workArea, topLeft, OuterSize(fit, workArea)));
}

void TForm1::ApplyFit(const TFormFit& fit)
{
    // The fitted bounds are the unscrolled ones.
    Scroll(SB_HORZ, SB_TOP);
    Scroll(SB_VERT, SB_TOP);
    const HFONT previousFont = FFont;
    const HFONT previousLabel3Font = FLabel3Font;
    FPixelsPerInch = fit.PixelsPerInch;
    FFont = fit.Font;
    FLabel3Font = fit.Label3Font;
    FTextHeight = fit.TextHeight;
    FFitted = fit.Fitted;
    for (std::size_t i = 0; i < ControlCount; ++i) {
        const TControlLayout& control = Form1Layout().Controls[i];
        const TBounds& bounds = FFitted.Bounds[i];
        SetWindowPos(FControls[i], nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(FControls[i], WM_SETFONT, reinterpret_cast<WPARAM>(control.OwnFont ? FLabel3Font : FFont), TRUE);
        if (control.Class == TControlClass::Label)
            FitLabelToText(i);
    }
    // A font that could not be made for this fit is the one kept from before.
    if (previousFont != FFont)
        DeleteObject(previousFont);
    if (previousLabel3Font != FLabel3Font)
        DeleteObject(previousLabel3Font);
}

SIZE TForm1::OuterSize(const TFormFit& fit, const RECT& workArea) const
{
    const TFormLayout& form = Form1Layout();
    // The frame and caption bar grow with the resolution too, and must not eat the client
    // area: the stored outer size leaves less of it than on the designer's screen.
    const SIZE frame = FrameExtra(FormStyle, FormExtendedStyle, fit.PixelsPerInch);
    const TClientSize largest{workArea.right - workArea.left - frame.cx, workArea.bottom - workArea.top - frame.cy};
    TClientSize client;
    if (FUserPixelsPerInch > 0) {
        // The user's own size grows and shrinks with the resolution, as Windows scales any
        // window, within what the work area holds; scaled from where the user set it, so
        // that no rounding builds up over many changes.
        const auto scaled = [&](int size, int most) {
            return std::min(MulDivRound(size, fit.PixelsPerInch, FUserPixelsPerInch), most);
        };
        client = {scaled(FUserClient.Width, largest.Width), scaled(FUserClient.Height, largest.Height)};
    } else {
        const TClientSize stored{form.Bounds.Width - frame.cx, form.Bounds.Height - frame.cy};
        client = FitClientSize(form, fit.TextHeight, fit.Extents, stored, largest);
    }
    return {client.Width + frame.cx, client.Height + frame.cy};
}

void TForm1::PlaceWindow(const RECT& bounds)
{
    FPlacing = true;
    SetWindowPos(FHandle, nullptr, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    FPlacing = false;
    RECT placed{};
    GetWindowRect(FHandle, &placed);
    FSize = {placed.right - placed.left, placed.bottom - placed.top};
    // Unchanged, the size brings no WM_SIZE.
    UpdateScrollBars();
    FitLabelToText(Label3);
}

void TForm1::ChangeResolution(int pixelsPerInch, const RECT& suggested)
{
    // The limits are those of the monitor that the window goes to.
    const RECT workArea = WorkAreaOf(MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST));
    const TFormFit fit = MeasureAt(pixelsPerInch);
    ApplyFit(fit);
    const SIZE size = OuterSize(fit, workArea);
    if (!IsZoomed(FHandle) && !IsIconic(FHandle)) {
        // The suggested size is the one the window answered to WM_GETDPISCALEDSIZE; Windows
        // before 10 1703 ask none and suggest the old size scaled, and then the window's own
        // size goes at the suggested place. While the user drags the window, that place keeps
        // it under the cursor, even where it still straddles two monitors. Suggested bounds
        // past the work area's edge where the scale changed in place move back onto it.
        const POINT topLeft{suggested.left, suggested.top};
        PlaceWindow(FMovingOrSizing ? RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
                                    : HeldTo(workArea, topLeft, size));
        return;
    }
    // Maximised or minimised, the window stays so and restores to its size for the new
    // resolution. That is set before a maximised window moves: Wine puts one whose
    // placement is set afterwards at the screen's corner.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    FPlacing = true;
    if (GetWindowPlacement(FHandle, &placement)) {
        placement.rcNormalPosition.right = placement.rcNormalPosition.left + size.cx;
        placement.rcNormalPosition.bottom = placement.rcNormalPosition.top + size.cy;
        // The show state that GetWindowPlacement tells (SW_SHOWMAXIMIZED) would activate the
        // window, and show it where it is folded into the taskbar entry; this one keeps both.
        placement.showCmd = IsWindowVisible(FHandle) ? SW_SHOWNA : SW_HIDE;
        if (SetWindowPlacement(FHandle, &placement))
            FSize = size;
    }
    // Windows suggests the maximised frame on the new monitor.
    if (IsZoomed(FHandle))
        SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FPlacing = false;
    UpdateScrollBars();
    FitLabelToText(Label3);
}

std::array<TBounds, ControlCount> TForm1::ControlExtents() const
{
    std::array<TBounds, ControlCount> extents;
    for (std::size_t i = 0; i < ControlCount; ++i) {
        RECT bounds{};
        GetWindowRect(FControls[i], &bounds);
        MapWindowPoints(nullptr, FHandle, reinterpret_cast<POINT*>(&bounds), 2);
        extents[i] = {bounds.left + FScrolled.x, bounds.top + FScrolled.y, bounds.right - bounds.left,
                      bounds.bottom - bounds.top};
    }
    return extents;
}

void TForm1::FitLabelToText(std::size_t label)
{
    const HWND control = FControls[label];
    const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const SIZE size = TextExtent(font, WindowText(control));
    // A label aligned to the top edge spans the client area; the others fit their text.
    int width = size.cx;
    if (Form1Layout().Controls[label].Align == TAlign::Top) {
        RECT client{};
        GetClientRect(FHandle, &client);
        width = std::max<int>(client.right + FScrolled.x, FFitted.Bounds[label].Width);
    }
    SetWindowPos(control, nullptr, 0, 0, width, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::Show(int showCommand)
{
    switch (showCommand) {
    case SW_SHOWMAXIMIZED:
        ShowWindow(FHandle, SW_SHOWMAXIMIZED);
        break;
    case SW_SHOWMINNOACTIVE:
        // Folded into the taskbar entry, the window stays hidden until the entry is restored.
        ShowWindow(GetWindow(FHandle, GW_OWNER), SW_SHOWMINNOACTIVE);
        break;
    default:
        ShowWindow(FHandle, SW_SHOWNORMAL);
        break;
    }
    UpdateWindow(FHandle);
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->HandleMessage(message, wParam, lParam);
}

LRESULT TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // The focus is gone by the time the window is activated again, so the control that
        // had it is kept when the window loses the activation and given it back on return;
        // Edit1 takes it at start-up.
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus();
        } else if (!HIWORD(wParam)) {
            SetFocus(FFocus ? FFocus : FControls[Edit1]);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Minimised, the window folds into the application window's taskbar entry.
        if ((wParam & 0xFFF0) == SC_MINIMIZE)
            return SendMessageW(GetWindow(FHandle, GW_OWNER), WM_SYSCOMMAND, wParam, lParam);
        break;
    case WM_SETTINGCHANGE: // also WM_WININICHANGE
        ReadRegionalSettings();
        break;
    case GetDpiScaledSizeMessage: {
        // A maximised or minimised window keeps the size that Windows gives it.
        if (IsZoomed(FHandle) || IsIconic(FHandle))
            break;
        const TFormFit fit = MeasureAt(static_cast<int>(wParam));
        // Windows does not say which monitor the window goes to; the one it is on holds it,
        // unless it has grown past a work area, where the move holds it again.
        *reinterpret_cast<SIZE*>(lParam) =
            OuterSize(fit, WorkAreaOf(MonitorFromWindow(FHandle, MONITOR_DEFAULTTONEAREST)));
        DiscardFonts(fit);
        return TRUE;
    }
    case DpiChangedMessage:
        ChangeResolution(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SIZE:
        // Not before Fit has made the fonts and placed the controls.
        if (wParam != SIZE_MINIMIZED && FPixelsPerInch > 0) {
            RECT bounds{};
            GetWindowRect(FHandle, &bounds);
            const SIZE size{bounds.right - bounds.left, bounds.bottom - bounds.top};
            // Sized by the user (or another program) to a size of its own, which it keeps
            // from now on; a scroll bar that comes or goes changes only the client area.
            if (wParam == SIZE_RESTORED && !FPlacing && (size.cx != FSize.cx || size.cy != FSize.cy)) {
                const SIZE frame = FrameExtra(FormStyle, FormExtendedStyle, FPixelsPerInch);
                FSize = size;
                FUserClient = {size.cx - frame.cx, size.cy - frame.cy};
                FUserPixelsPerInch = FPixelsPerInch;
            }
            UpdateScrollBars();
            FitLabelToText(Label3);
        }
        break;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_ENTERSIZEMOVE:
        FMovingOrSizing = true;
        break;
    case WM_EXITSIZEMOVE:
        FMovingOrSizing = false;
        break;
    case WM_DESTROY:
        // Label2 is still there: its live region's setting goes before it does.
        FStatus.reset();
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

void TForm1::SaveFocus()
{
    const HWND focus = GetFocus();
    if (focus && IsChild(FHandle, focus))
        FFocus = focus;
}

void TForm1::Command(WORD id, WORD notification)
{
    if (id == ControlId(Button1) && notification == BN_CLICKED) {
        Button1Click();
    } else if (id == ControlId(Edit1) && notification == EN_SETFOCUS) {
        // A click places the caret where it points; any other way in (start-up, Tab)
        // selects the whole server name so that typing replaces it.
        if (GetKeyState(VK_LBUTTON) >= 0)
            SendMessageW(FControls[Edit1], EM_SETSEL, 0, -1);
    }
}

void TForm1::Button1Click()
{
    const auto edit1 = [this] { return ToUtf8(WindowText(FControls[Edit1])); };
    const auto label2 = [this](const std::string& text) {
        SetWindowTextW(FControls[Label2], ToUtf16(text).c_str());
        FitLabelToText(Label2);
        UpdateScrollBars();
        FStatus->TextChanged();
    };
    // An error escaping the command ends here, where the window's message is handled, and
    // the window goes on working.
    try {
        ::Button1Click(edit1, label2, FSettings);
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

void TForm1::ShowError(const std::string& message)
{
    // The box disables its owner while it is open, so that no second press starts under it.
    // A press that did not come through the active window (one sent while another program
    // is in front) finds none, and Form1 itself owns the box then.
    const HWND active = GetActiveWindow();
    MessageBoxW(active ? active : FHandle, ToUtf16(ErrorBoxText(message)).c_str(), ToUtf16(FApplicationTitle).c_str(),
                MB_ICONERROR | MB_OK);
}

void TForm1::ReadRegionalSettings()
{
    // The announcement may follow a change of the user's locale itself.
    SetThreadLocale(LOCALE_USER_DEFAULT);
    FSettings = LoadWin32RegionalSettings();
}

void TForm1::UpdateScrollBars()
{
    // The controls as they are: the status label as long as its text.
    const TClientSize extent = ControlsExtent(Form1Layout(), ControlExtents());
    RECT client{};
    GetClientRect(FHandle, &client);
    const int extents[] = {extent.Width, extent.Height};
    const LONG clientSizes[] = {client.right, client.bottom};
    for (const int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMax = extents[bar] - 1;
        info.nPage = static_cast<UINT>(clientSizes[bar]);
        SetScrollInfo(FHandle, bar, &info, TRUE);
        Scroll(bar, SB_ENDSCROLL);
    }
}

void TForm1::Scroll(int bar, WORD request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(FHandle, bar, &info);
    const int target = ScrollTarget(info, request, FTextHeight);
    LONG& scrolled = bar == SB_HORZ ? FScrolled.x : FScrolled.y;
    // A range change can leave the children scrolled further than the bar now allows.
    const int delta = scrolled - target;
    if (delta == 0 && info.nPos == target)
        return;
    info.fMask = SIF_POS;
    info.nPos = target;
    SetScrollInfo(FHandle, bar, &info, TRUE);
    scrolled = target;
    ScrollWindowEx(FHandle, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}
