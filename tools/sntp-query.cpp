// sntp-query HOST [PORT]: one SNTP exchange, printed as the server's UTC time. HOST is
// what the window takes: a host name, an IPv4 or IPv6 address, with a port after it where
// one is given. For scripts and benchmarks; the window program takes no arguments.

#include "SNTPsend.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: sntp-query HOST [PORT]\n"
                             "Asks HOST once for the time over SNTP (at most 5 seconds) and prints it in UTC.\n"
                             "HOST: a host name, an IPv4 address, or an IPv6 address (\"2001:db8::123\",\n"
                             "  \"[2001:db8::123]\", \"fe80::1%%eth0\"); an IPv4 address written as IPv6\n"
                             "  (\"::ffff:192.0.2.1\") is asked over IPv4. A name's first IPv4 address is\n"
                             "  asked; a name without one, its first IPv6 address; the name's next address\n"
                             "  only when the request cannot leave for the one before. A port number may\n"
                             "  follow HOST after a colon (\"192.0.2.1:1123\", \"[2001:db8::123]:1123\",\n"
                             "  \"name:1123\"; an IPv6 address only in brackets) and replaces PORT.\n"
                             "PORT: a service name or number (default \"ntp\", port 123).\n");
        return 2;
    }
    try {
        TSNTPSend client;
        client.ServerHost = argv[1];
        if (argc == 3)
            client.ServerPort = argv[2];
        if (!client.RequestTime()) {
            // The socket's error, when one ended the exchange, tells a refusal or a send that
            // was dropped from a wait that ran out; the random source's, that no request left.
            const int socketError = client.Socket->LastError();
            if (client.NonceError)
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
