// sntp-query HOST [PORT], or sntp-query nts://HOST[:PORT]: one SNTP exchange, printed as
// the server's UTC time. HOST is what the window takes: a host name, an IPv4 or IPv6
// address, with a port after it where one is given, or a host after "nts://" for an
// authenticated exchange. For scripts and benchmarks; the window program takes no
// arguments.

#include "SNTPsend.h"

#include <cstdio>
#include <exception>

namespace {

// Why an NTS exchange gave no time, in the words scripts look for.
const char* NtsFailurePhrase(TNtsOutcome outcome)
{
    switch (outcome) {
    case TNtsOutcome::MalformedAddress:
        return "malformed nts:// address";
    case TNtsOutcome::NotAvailable:
        return "NTS is not available in this version";
    case TNtsOutcome::Untrusted:
        return "certificate not trusted or not matching";
    case TNtsOutcome::NoNts:
        return "server offers no NTS";
    case TNtsOutcome::Authenticated:
    case TNtsOutcome::NoAuthenticatedAnswer:
        break;
    }
    return "no authenticated answer";
}

} // namespace

int main(int argc, char** argv)
{
    // An NTS address carries its own port: the key exchange's, not the NTP one.
    if (argc < 2 || argc > 3 || (argc == 3 && HasNtsScheme(argv[1]))) {
        std::fprintf(stderr, "usage: sntp-query HOST [PORT]\n"
                             "       sntp-query nts://HOST[:PORT]\n"
                             "Asks HOST once for the time over SNTP (at most 5 seconds) and prints it in UTC.\n"
                             "HOST: a host name, an IPv4 address, or an IPv6 address (\"2001:db8::123\",\n"
                             "  \"[2001:db8::123]\", \"fe80::1%%eth0\"); an IPv4 address written as IPv6\n"
                             "  (\"::ffff:192.0.2.1\") is asked over IPv4. A name's first IPv4 address is\n"
                             "  asked; a name without one, its first IPv6 address; the name's next address\n"
                             "  only when the request cannot leave for the one before. A port number may\n"
                             "  follow HOST after a colon (\"192.0.2.1:1123\", \"[2001:db8::123]:1123\",\n"
                             "  \"name:1123\"; an IPv6 address only in brackets) and replaces PORT.\n"
                             "PORT: a service name or number (default \"ntp\", port 123).\n"
                             "nts://HOST[:PORT]: asks over NTS (RFC 8915): the key exchange with HOST on\n"
                             "  PORT (default 4460; an IPv6 address in brackets), at most 5 seconds, then\n"
                             "  one authenticated request; only an authenticated answer is printed.\n");
        return 2;
    }
    const bool nts = HasNtsScheme(argv[1]);
    const auto ntsServer = ParseNtsAddress(argv[1]);
    if (nts && !ntsServer) {
        std::fprintf(stderr, "sntp-query: %s: %s\n", NtsFailurePhrase(TNtsOutcome::MalformedAddress), argv[1]);
        return 1;
    }
    try {
        TSNTPSend client;
        client.ServerHost = argv[1];
        client.NtsServer = ntsServer;
        if (argc == 3)
            client.ServerPort = argv[2];
        if (!client.RequestTime()) {
            // The socket's error, when one ended the exchange, tells a refusal or a send that
            // was dropped from a wait that ran out; the random source's, that no request left.
            const int socketError = client.Socket->LastError();
            if (nts && client.NonceError)
                std::fprintf(stderr, "sntp-query: %s from %s: no request made: the random source failed (error %d)\n",
                             NtsFailurePhrase(TNtsOutcome::NoAuthenticatedAnswer), argv[1], client.NonceError);
            else if (nts)
                std::fprintf(stderr, "sntp-query: %s: %s\n", NtsFailurePhrase(client.NtsOutcome), argv[1]);
            else if (client.NonceError)
                std::fprintf(stderr, "sntp-query: no request made: the random source failed (error %d)\n",
                             client.NonceError);
            else if (socketError)
                std::fprintf(stderr, "sntp-query: no usable answer from %s (socket error %d)\n", argv[1], socketError);
            else
                std::fprintf(stderr, "sntp-query: no usable answer from %s\n", argv[1]);
            return 1;
        }
        TDayTimeParts t;
        if (!DecodeDayTime(client.ServerTime, t)) {
            std::fprintf(stderr, "sntp-query: the server's time is out of range\n");
            return 1;
        }
        std::printf("%04d-%02d-%02d %02d:%02d:%02d.%03d\n", t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second,
                    t.Millisecond);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sntp-query: %s\n", error.what());
        return 1;
    }
}
