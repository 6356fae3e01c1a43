#ifndef MINIMAL_EXCHANGE_H
#define MINIMAL_EXCHANGE_H

/* One SNTP exchange done the shortest way the C library allows: the yardstick the client
   classes are measured against. No checks on the reply beyond its length. */

#ifdef __cplusplus
extern "C" {
#endif

/* Sends a 48-byte client request to host (dotted IPv4) at service (a name from the service
   database or a port number) and waits at most timeoutMs for the answer. Returns 0 when a
   reply of at least 48 bytes arrived (its first 48 bytes are in reply), -1 otherwise. */
int MinimalExchange(const char* host, const char* service, int timeoutMs, unsigned char reply[48]);

#ifdef __cplusplus
}
#endif

#endif
