#pragma once

#include "TForm1.h"

#include <memory>

// Form1 as the program opens it: shown at its stored place and active, events processed.
std::unique_ptr<TForm1> OpenForm1(int pixelsPerInch = TForm1::ScreenPixelsPerInch());
