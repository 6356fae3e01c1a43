#define _GNU_SOURCE
#include "MinimalExchange.h"

#include <arpa/inet.h>
#include <ctype.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

/* The port of service under the name of protocol number 17, as the client looks it up:
   the protocol's name from the protocol database, the service under that name, and the
   text read as a decimal port when either finds nothing (0 when it is not a number). */
static in_port_t LookUpPort(const char* service)
{
    struct protoent protocol, *foundProtocol = NULL;
    struct servent entry, *foundService = NULL;
    char protocolBuffer[1024], serviceBuffer[1024];
    char* end;
    unsigned long number;
    if (getprotobynumber_r(IPPROTO_UDP, &protocol, protocolBuffer, sizeof protocolBuffer, &foundProtocol) == 0 &&
        foundProtocol &&
        getservbyname_r(service, foundProtocol->p_name, &entry, serviceBuffer, sizeof serviceBuffer, &foundService) ==
            0 &&
        foundService)
        return (in_port_t)foundService->s_port;
    number = strtoul(service, &end, 10);
    return htons(isdigit((unsigned char)*service) && *end == '\0' && number <= 0xFFFF ? (in_port_t)number : 0);
}

/* Milliseconds on the monotonic clock, which the client's deadlines are counted on. */
static int64_t Now(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* An answer to the request: long enough, our nonce echoed as the originate timestamp. */
static int Answers(const unsigned char* request, const unsigned char* datagram, ssize_t length)
{
    return length >= 48 && memcmp(datagram + 24, request + 40, 8) == 0;
}

/* Checked as the client checks an answer: server mode, a synchronised server of a real
   stratum, a transmit time that is not zero. */
static int Usable(const unsigned char* datagram)
{
    static const unsigned char zero[8];
    return (datagram[0] & 7) == 4 && (datagram[0] >> 6) != 3 && datagram[1] != 0 && datagram[1] <= 15 &&
           memcmp(datagram + 40, zero, 8) != 0;
}

int MinimalExchange(const char* host, const char* service, int timeoutMs, unsigned char reply[48])
{
    unsigned char request[48] = {0x1B}; /* version 3, client mode; the nonce below, else zero */
    unsigned char datagram[48];
    struct sockaddr_in peer;
    struct pollfd wait;
    uint32_t nonce[2];
    int ok = 0, decided = 0;
    int64_t end, deadline, left;
    ssize_t length = -1;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (fd < 0)
        return -1;

    memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = LookUpPort(service);
    wait.fd = fd;
    wait.events = POLLIN;
    /* The transmit timestamp carries a nonce from the system's random source, which the reply
       must echo. */
    if (getrandom(nonce, sizeof nonce, 0) != (ssize_t)sizeof nonce) {
        close(fd);
        return -1;
    }
    memcpy(request + 40, nonce, 8);
    if (inet_pton(AF_INET, host, &peer.sin_addr) == 1 && connect(fd, (const struct sockaddr*)&peer, sizeof peer) == 0) {
        /* Whatever is queued answers an earlier request; a new socket has nothing, but asks,
           for at most 5 ms. */
        end = Now() + 5;
        while (Now() < end && poll(&wait, 1, 0) == 1)
            recv(fd, datagram, sizeof datagram, 0);
        if (send(fd, request, sizeof request, MSG_NOSIGNAL) == (ssize_t)sizeof request) {
            /* Datagrams that answer some other request are dropped until the deadline. */
            deadline = Now() + timeoutMs;
            do {
                left = deadline - Now();
                if (left <= 0 || poll(&wait, 1, (int)left) != 1)
                    break;
                /* One datagram into room for one message, a longer one cut to its first 48 bytes. */
                length = recv(fd, datagram, sizeof datagram, 0);
                if (length < 0)
                    break;
                decided = Answers(request, datagram, length);
            } while (!decided && Now() < deadline);
            ok = decided && Usable(datagram);
        }
    }
    close(fd);
    if (!ok)
        return -1;
    memcpy(reply, datagram, 48);
    return 0;
}
