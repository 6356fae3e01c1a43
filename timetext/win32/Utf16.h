#pragma once

#include <string>

// The program keeps its texts in UTF-8; the wide-character Windows API takes UTF-16.
// Broken sequences turn into U+FFFD, as the system's own conversions do.
std::wstring ToUtf16(const std::string& utf8);
std::string ToUtf8(const std::wstring& utf16);
