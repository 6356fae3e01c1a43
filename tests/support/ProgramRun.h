#pragma once

#include <chrono>
#include <string>
#include <vector>

// One run of a program as a script would start it, with what it printed on each stream and
// how long it took.
struct TProgramRun {
    int Status = -1; // the exit status; -1 when it did not exit by itself
    std::string Output;
    std::string Errors;
    std::chrono::steady_clock::duration Took{};
};

// Runs `program` with `arguments` and waits for it to end, at most `limit`: then it is
// killed, and Status says so. Throws when it cannot be started at all.
TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                       std::chrono::seconds limit);
