#pragma once

#include "SocketLibrary.h"

#include <chrono>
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
    // For `length` from now, a flood without end as far as a look without waiting can tell:
    // every wait for no time finds a datagram, and the receive after it delivers a stray
    // of 48 zero bytes. No real peer sends faster than a client reads on every machine.
    void FloodWaitsForNoTime(std::chrono::milliseconds length);

    // The strays of the flood that were received.
    int FloodReceived = 0;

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
    std::chrono::steady_clock::time_point FFloodEnd;
};
