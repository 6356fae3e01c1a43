#include "LiveRegion.h"

#include <initguid.h>

#include <oleacc.h>
#include <versionhelpers.h>

namespace {

// UI Automation's LiveSetting property and its value Polite, which the accessibility
// property services hand on to UI Automation's view of the control.
constexpr GUID LiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG Polite = 1;

// Before the build's minimum Windows version knew it: from Windows 8 on, a screen reader
// reads a live region's text again when this event comes from it.
constexpr DWORD LiveRegionChangedEvent = 0x8019;

} // namespace

TLiveRegion::TLiveRegion(HWND control) : FControl(control), FLiveRegionEvents(IsWindows8OrGreater())
{
    // S_FALSE, COM already there, counts as a start too; another apartment model does not.
    FComInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (!FComInitialized)
        return;
    // The services are an in-process class of oleacc.dll, from Windows XP on.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&FServices)))) {
        FServices = nullptr;
        return;
    }
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = Polite;
    // Whatever this answers (Wine 8: E_NOTIMPL), the events of TextChanged still tell
    // screen readers of each new text.
    FServices->SetHwndProp(FControl, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, LiveSettingProperty, polite);
}

TLiveRegion::~TLiveRegion()
{
    if (FServices) {
        FServices->ClearHwndProps(FControl, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &LiveSettingProperty, 1);
        FServices->Release();
    }
    if (FComInitialized)
        CoUninitialize();
}

void TLiveRegion::TextChanged() const
{
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, FControl, OBJID_CLIENT, CHILDID_SELF);
    if (FLiveRegionEvents)
        NotifyWinEvent(LiveRegionChangedEvent, FControl, OBJID_CLIENT, CHILDID_SELF);
}
