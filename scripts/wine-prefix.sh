#!/bin/sh
# Fills a new Wine prefix (WINEPREFIX, on the display in DISPLAY) with what the program's
# window needs under Wine: the tests' suite and the screenshots share it.
#   wine-prefix.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$WINEPREFIX"
"$here/wine-run.sh" wineboot --init
# Without a window manager Wine would wait for one at every window close, and draws the
# window's frame itself, as Windows would.
"$here/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
# A crashing program ends with a backtrace on its error output; Wine's crash dialog would
# wait for a click that never comes.
"$here/wine-run.sh" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null
# The Chinese texts in the window's font and in the title bar's: their glyphs come from
# Noto Sans CJK TC.
for font in 'MS Sans Serif' Tahoma; do
    "$here/wine-run.sh" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$font" /t REG_MULTI_SZ /d 'NotoSansCJK-Regular.ttc,Noto Sans CJK TC' /f >/dev/null
done
# The caption buttons' symbols and the dialog font.
cp /usr/share/wine/fonts/marlett.ttf /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
    "$WINEPREFIX/drive_c/windows/Fonts/"
