#pragma once

#include "Layout.h"

#include <QFont>

// A font of the stored layout as Qt draws it, at a fitted height (Windows convention: a
// negative height is the character height in pixels).
QFont MakeFormFont(const TLayoutFont& layoutFont, int height);
