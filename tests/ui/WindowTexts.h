#pragma once

#include "GetTime.h"

#include <string>

// The command's two ends: what the edit box holds and what the label shows.
struct TWindowTexts {
    std::string Edit1;
    std::string Label2 = "未連接!";
    int Reads = 0;

    TTextSource Source()
    {
        return [this] {
            ++Reads;
            return Edit1;
        };
    }
    TTextSink Sink()
    {
        return [this](const std::string& text) { Label2 = text; };
    }
};
