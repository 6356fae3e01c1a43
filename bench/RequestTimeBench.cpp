// request-time-bench HOST PORT [ROUNDS]: what one TSNTPSend::RequestTime costs next to a
// C exchange that makes the same system calls straight against the C library (see
// MinimalExchange.h), so that the ratio is what the client's own layers cost. The variants
// take turns request by request, in one run, so that every one of them sees the same
// machine, the same server and the same noise from whatever else runs; each prints its
// median and its ratio to the C exchange. The exchange's steps are timed on their own in
// the same turns, so that the table also tells where the time of an exchange goes.

#include "MinimalExchange.h"
#include "RandomSource.h"
#include "SNTPsend.h"
#include "SocketLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

// Requests before measuring, so that caches, the service database's page cache and the
// server's client log are warm for every variant alike.
constexpr int WarmUpRounds = 200;
constexpr int DefaultRounds = 3000;
// A loopback answer comes in microseconds; a second means the server has stopped.
constexpr int TimeoutMs = 1000;
// Past this many lost answers the figures would mean nothing, so the run stops.
constexpr int MaxFailures = 10;

struct TVariant {
    const char* Name;
    std::function<bool()> Run;
    std::vector<double> Microseconds{};
    int Failures = 0;
};

double Percentile(std::vector<double> samples, double fraction)
{
    if (samples.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const auto rank = static_cast<std::ptrdiff_t>(fraction * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + rank, samples.end());
    return samples[static_cast<std::size_t>(rank)];
}

void PrintRow(const TVariant& variant, double baseline)
{
    const double median = Percentile(variant.Microseconds, 0.5);
    std::printf("%-32s %10.2f %10.2f %8.3f %8zu %6d\n", variant.Name, median, Percentile(variant.Microseconds, 0.9),
                median / baseline, variant.Microseconds.size(), variant.Failures);
}

bool ParseRounds(const char* text, int& rounds)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > 1000000)
        return false;
    rounds = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = DefaultRounds;
    if (argc < 3 || argc > 4 || (argc == 4 && !ParseRounds(argv[3], rounds))) {
        std::fprintf(stderr, "usage: request-time-bench HOST PORT [ROUNDS 1-1000000]\n");
        return 2;
    }
    const std::string host = argv[1];
    const std::string port = argv[2];

    TSNTPSend reused;
    reused.ServerHost = host;
    reused.ServerPort = port;
    reused.TimeoutMs = TimeoutMs;

    TVariant exchanges[] = {
        {"C exchange, same calls",
         [&] {
             unsigned char reply[48];
             return MinimalExchange(host.c_str(), port.c_str(), TimeoutMs, reply) == 0;
         }},
        // What the Get-time command does on every press.
        {"RequestTime, new TSNTPSend",
         [&] {
             TSNTPSend client;
             client.ServerHost = host;
             client.ServerPort = port;
             client.TimeoutMs = TimeoutMs;
             return client.RequestTime();
         }},
        {"RequestTime, reused TSNTPSend", [&] { return reused.RequestTime(); }},
    };

    // The exchange's steps, each on its own, through the same socket library the client
    // uses, on a socket with nothing queued.
    const auto library = LoadSocketLibrary();
    const auto idle = library->OpenSocket(TSocketAddress::TFamily::IPv4, SOCK_DGRAM, IPPROTO_UDP);
    TVariant steps[] = {
        {"new TSNTPSend, no request", [] { return TSNTPSend().Socket->LastError() == 0; }},
        {"protocol lookup by number", [&] { return library->ProtocolName(IPPROTO_UDP).has_value(); }},
        // A port number is found in the service database by nothing but a search of all of it.
        {"service lookup", [&] { return library->ServicePort(port, "udp").has_value() || port != "ntp"; }},
        {"drain check (wait 0 ms)", [&] { return library->WaitReadable(idle, 0) == 0; }},
        {"nonce (system random source)",
         [] {
             std::uint64_t nonce = 0;
             int error = 0;
             return SystemRandom(&nonce, sizeof nonce, error);
         }},
    };

    std::vector<TVariant*> variants;
    for (auto& variant : exchanges)
        variants.push_back(&variant);
    for (auto& variant : steps)
        variants.push_back(&variant);
    const int count = static_cast<int>(variants.size());
    for (auto* variant : variants)
        variant->Microseconds.reserve(static_cast<std::size_t>(rounds));

    int failures = 0;
    for (int round = 0; round < WarmUpRounds + rounds; ++round) {
        // Each round starts with a different variant, so none always follows the same one.
        for (int turn = 0; turn < count; ++turn) {
            TVariant& variant = *variants[static_cast<std::size_t>((round + turn) % count)];
            const auto start = std::chrono::steady_clock::now();
            const bool succeeded = variant.Run();
            const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
            if (!succeeded) {
                ++variant.Failures;
                if (++failures > MaxFailures) {
                    std::fprintf(stderr, "request-time-bench: too many failures; is %s:%s still answering?\n",
                                 host.c_str(), port.c_str());
                    return 1;
                }
            } else if (round >= WarmUpRounds) {
                variant.Microseconds.push_back(spent.count());
            }
        }
    }

    const double baseline = Percentile(exchanges[0].Microseconds, 0.5);
    std::printf("%-32s %10s %10s %8s %8s %6s\n", "exchange", "median us", "p90 us", "x C", "samples", "lost");
    for (const auto& variant : exchanges)
        PrintRow(variant, baseline);
    std::printf("its steps, each on its own:\n");
    for (const auto& variant : steps)
        PrintRow(variant, baseline);
    library->CloseSocket(idle);
    return 0;
}
