#ifndef MINIMAL_EXCHANGE_H
#define MINIMAL_EXCHANGE_H

/* One SNTP exchange written straight against the C library: the yardstick the client
   classes are measured against. It makes the same system calls in the same order as
   TSNTPSend::RequestTime on a new object (socket, random nonce, protocol lookup by number,
   service lookup, address parse, connect, drain check, send, wait, receive, close)
   and checks the reply as the client does, so that what the client costs beyond it is the
   cost of its own layers. */

#ifdef __cplusplus
extern "C" {
#endif

/* Sends a 48-byte client request to host (dotted IPv4) at service (a name from the service
   database or a port number) and waits at most timeoutMs for the answer. Returns 0 when a
   reply that answers this request arrived (its first 48 bytes are in reply), -1 otherwise. */
int MinimalExchange(const char* host, const char* service, int timeoutMs, unsigned char reply[48]);

#ifdef __cplusplus
}
#endif

#endif
