#pragma once

#include "SocketLibrary.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// While it lives, every new socket gets the platform's real socket library behind a
// recorder: the test can check what the client asked of its socket, and can make sends
// fail as a local firewall's drop rule makes them fail, which no loopback peer can do.
class TRecordingSocketLibrary {
public:
    struct TConnect {
        TSocketAddress Address;
        std::uint16_t Port; // network order, as asked
    };

    TRecordingSocketLibrary();
    ~TRecordingSocketLibrary();
    TRecordingSocketLibrary(const TRecordingSocketLibrary&) = delete;
    TRecordingSocketLibrary& operator=(const TRecordingSocketLibrary&) = delete;

    // Every later send reports `sent` bytes without sending anything, and when that is -1,
    // fails with `error`.
    void FakeSends(int sent, int error);

    std::vector<TConnect> Connects;
    // The byte count of each send asked for.
    std::vector<int> Sends;
    // The time limit of each wait asked for, and how many of them came before the last send.
    std::vector<int> Waits;
    std::size_t WaitsBeforeLastSend = 0;

private:
    friend class TRecorder;
    static std::unique_ptr<TSocketLibrary> Load();

    TSocketLibraryLoader FPrevious;
    std::optional<int> FFakeSent;
    int FFakeError = 0;
};
