#include "MinimalExchange.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int MinimalExchange(const char* host, const char* service, int timeoutMs, unsigned char reply[48])
{
    unsigned char request[48] = {0x1B}; /* version 3, client mode; everything else zero */
    struct sockaddr_in peer;
    struct servent* entry;
    struct pollfd wait;
    int ok;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;

    memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    /* The same service lookup the client makes, with the same decimal fallback. */
    entry = getservbyname(service, "udp");
    peer.sin_port = entry ? (in_port_t)entry->s_port : htons((in_port_t)atoi(service));

    wait.fd = fd;
    wait.events = POLLIN;
    ok = inet_pton(AF_INET, host, &peer.sin_addr) == 1 &&
         connect(fd, (const struct sockaddr*)&peer, sizeof peer) == 0 &&
         send(fd, request, sizeof request, 0) == (ssize_t)sizeof request && poll(&wait, 1, timeoutMs) == 1 &&
         recv(fd, reply, 48, 0) == 48;
    close(fd);
    return ok ? 0 : -1;
}
