/* minimal-query HOST [PORT]: one SNTP query in plain C making the same system calls as
   sntp-query, timed as a whole process beside it. Prints the server's transmit time as UTC
   seconds. */

#include "MinimalExchange.h"

#include <stdint.h>
#include <stdio.h>

/* Seconds from 1900-01-01 (the NTP epoch) to 1970-01-01. */
#define NTP_TO_UNIX 2208988800u

int main(int argc, char** argv)
{
    unsigned char reply[48];
    uint32_t seconds;
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: minimal-query HOST [PORT]\n");
        return 2;
    }
    if (MinimalExchange(argv[1], argc == 3 ? argv[2] : "ntp", 5000, reply) != 0) {
        fprintf(stderr, "minimal-query: no answer from %s\n", argv[1]);
        return 1;
    }
    /* The transmit timestamp's seconds, bytes 40-43, big-endian. */
    seconds = (uint32_t)reply[40] << 24 | (uint32_t)reply[41] << 16 | (uint32_t)reply[42] << 8 | reply[43];
    printf("%u\n", (unsigned)(seconds - NTP_TO_UNIX));
    return 0;
}
