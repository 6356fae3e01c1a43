#pragma once

#include <windows.h>

struct IAccPropServices;

// A static control whose new text a screen reader reads out without the focus moving there:
// a polite live region where the system has them (Windows 8 and later), elsewhere a control
// that announces its new name, which screen readers of that time read for a dialog's static
// text. Nothing here waits on the accessibility services: where they are missing or refuse,
// the control is an ordinary one.
class TLiveRegion {
public:
    explicit TLiveRegion(HWND control);
    ~TLiveRegion();
    TLiveRegion(const TLiveRegion&) = delete;
    TLiveRegion& operator=(const TLiveRegion&) = delete;

    // Tells screen readers that the control's text has changed.
    void TextChanged() const;

private:
    HWND FControl;
    bool FLiveRegionEvents;
    bool FComInitialized = false;
    IAccPropServices* FServices = nullptr;
};
