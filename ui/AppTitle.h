#pragma once

#include <string>

// The application's title, which the program never sets: the program file's name without
// its folder (after the last "/" or "\"), cut at its first ".", with every character after
// the first in lower case. Lower-casing touches ASCII letters only; the bytes of other
// UTF-8 characters pass unchanged, so a name never turns into invalid UTF-8.
std::string ApplicationTitle(const std::string& programPath);

// The error box's text for an error message: "." is appended only when the message's last
// character has a higher code than "." (so "Error loading Winsock DLL!" stays as it is).
// An empty message has no last character and stays empty. Any byte of a multi-byte UTF-8
// character is above "." and so is its code point: the byte decides.
std::string ErrorBoxText(const std::string& message);
