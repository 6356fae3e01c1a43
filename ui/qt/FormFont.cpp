#include "FormFont.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

// "MS Sans Serif" is not found on Linux, and the substitute that fontconfig picks would
// change with LANG, and the fitting rule with it. The two fallbacks hold the Latin and the
// Traditional Chinese glyphs of every caption whatever the language.
QFont MakeFormFont(const TLayoutFont& layoutFont, int height)
{
    QFont font;
    font.setFamilies(
        {QString::fromStdString(layoutFont.Family), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK TC")});
    // A negative height is the character height, which is what a pixel size is; Qt takes
    // no pixel size below one.
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setBold(layoutFont.Bold);
    return font;
}
