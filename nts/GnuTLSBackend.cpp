// The NTS backend on Linux: GnuTLS, Debian's, for TLS 1.3, the exporter and AES-SIV.

#include "TlsBackend.h"

#include "KeRecords.h"
#include "TCPConnection.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr std::string_view Alpn = "ntske/1";
constexpr std::string_view ExporterLabel = "EXPORTER-network-time-security";
// TLS 1.3 and nothing older (RFC 8915 section 3).
constexpr const char* Priorities = "NORMAL:-VERS-ALL:+VERS-TLS1.3";
constexpr std::size_t SivTagSize = 16;

struct TSessionDeleter {
    void operator()(gnutls_session_t session) const { gnutls_deinit(session); }
};
struct TCredentialsDeleter {
    void operator()(gnutls_certificate_credentials_t credentials) const
    {
        gnutls_certificate_free_credentials(credentials);
    }
};
struct TAeadDeleter {
    void operator()(gnutls_aead_cipher_hd_t cipher) const { gnutls_aead_cipher_deinit(cipher); }
};
using TSession = std::unique_ptr<std::remove_pointer_t<gnutls_session_t>, TSessionDeleter>;
using TCredentials = std::unique_ptr<std::remove_pointer_t<gnutls_certificate_credentials_t>, TCredentialsDeleter>;
using TAead = std::unique_ptr<std::remove_pointer_t<gnutls_aead_cipher_hd_t>, TAeadDeleter>;

// An address is checked against the certificate's IP address entries and sent without
// SNI, which carries names only (RFC 6066 section 3).
bool IsAddress(const TNtsAddress& address)
{
    unsigned char bytes[16];
    return address.IsIPv6 || inet_pton(AF_INET, address.Host.c_str(), bytes) == 1;
}

// Waits for what a non-blocking call asked for: GnuTLS says which way it was going.
bool WaitForSession(gnutls_session_t session, TTCPConnection& connection, const TDeadline& deadline)
{
    return connection.WaitReady(gnutls_record_get_direction(session) == 1, deadline);
}

bool IsRetry(int result)
{
    return result == GNUTLS_E_AGAIN || result == GNUTLS_E_INTERRUPTED;
}

// The session with the server's certificate checked: the handshake is where GnuTLS checks
// it, so a certificate that fails ends it at once.
TNtsOutcome Handshake(gnutls_session_t session, TTCPConnection& connection, const TDeadline& deadline)
{
    for (;;) {
        const int result = gnutls_handshake(session);
        if (result == GNUTLS_E_SUCCESS)
            break;
        if (result == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR || result == GNUTLS_E_CERTIFICATE_ERROR)
            return TNtsOutcome::Untrusted;
        if (!IsRetry(result) || !WaitForSession(session, connection, deadline))
            return TNtsOutcome::NoNts;
    }
    // A server that does not agree to the key-exchange protocol speaks something else.
    gnutls_datum_t selected{};
    if (gnutls_alpn_get_selected_protocol(session, &selected) != GNUTLS_E_SUCCESS ||
        std::string_view(reinterpret_cast<const char*>(selected.data), selected.size) != Alpn)
        return TNtsOutcome::NoNts;
    return TNtsOutcome::Authenticated;
}

bool Send(gnutls_session_t session, TTCPConnection& connection, std::span<const std::uint8_t> bytes,
          const TDeadline& deadline)
{
    while (!bytes.empty()) {
        const auto sent = gnutls_record_send(session, bytes.data(), bytes.size());
        if (sent > 0)
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
        else if (!IsRetry(static_cast<int>(sent)) || !WaitForSession(session, connection, deadline))
            return false;
    }
    return true;
}

// Reads until the reply is complete or refused, the server closes, or the deadline
// passes; what was read is judged by the caller either way.
void Receive(gnutls_session_t session, TTCPConnection& connection, std::vector<std::uint8_t>& reply,
             const TDeadline& deadline)
{
    TKeReply unused;
    std::uint8_t buffer[4096];
    while (ParseKeReply(reply, unused) == TKeReplyStatus::Incomplete) {
        const auto received = gnutls_record_recv(session, buffer, sizeof buffer);
        if (received > 0)
            reply.insert(reply.end(), buffer, buffer + received);
        else if (received == 0 || !IsRetry(static_cast<int>(received)) ||
                 !WaitForSession(session, connection, deadline))
            return;
    }
}

// The exporter's context for NTPv4 (protocol 0) and AES-SIV-CMAC-256 (15): the last byte
// tells the client-to-server key (0) from the server-to-client one (1).
bool ExportKey(gnutls_session_t session, std::uint8_t direction, TSivKey& key)
{
    const std::uint8_t context[] = {0, 0, 0, 15, direction};
    return gnutls_prf_rfc5705(session, ExporterLabel.size(), ExporterLabel.data(), sizeof context,
                              reinterpret_cast<const char*>(context), key.size(),
                              reinterpret_cast<char*>(key.data())) == GNUTLS_E_SUCCESS;
}

TAead MakeSiv(const TSivKey& key)
{
    gnutls_datum_t datum{const_cast<unsigned char*>(key.data()), static_cast<unsigned>(key.size())};
    gnutls_aead_cipher_hd_t cipher = nullptr;
    if (gnutls_aead_cipher_init(&cipher, GNUTLS_CIPHER_AES_128_SIV, &datum) != GNUTLS_E_SUCCESS)
        return nullptr;
    return TAead(cipher);
}

} // namespace

TNtsOutcome ExchangeKeRecords(const TNtsAddress& address, std::span<const std::uint8_t> request,
                              const TDeadline& deadline, std::vector<std::uint8_t>& reply, TNtsKeys& keys)
{
    // The trust store comes first: without it no server can be trusted, and nothing needs
    // to be sent to learn that.
    gnutls_certificate_credentials_t rawCredentials = nullptr;
    if (gnutls_certificate_allocate_credentials(&rawCredentials) != GNUTLS_E_SUCCESS)
        return TNtsOutcome::NoNts;
    const TCredentials credentials(rawCredentials);
    if (gnutls_certificate_set_x509_system_trust(credentials.get()) <= 0)
        return TNtsOutcome::Untrusted;

    gnutls_session_t rawSession = nullptr;
    if (gnutls_init(&rawSession, GNUTLS_CLIENT | GNUTLS_NONBLOCK) != GNUTLS_E_SUCCESS)
        return TNtsOutcome::NoNts;
    const TSession session(rawSession);
    const gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(const_cast<char*>(Alpn.data())),
                              static_cast<unsigned>(Alpn.size())};
    if (gnutls_priority_set_direct(session.get(), Priorities, nullptr) != GNUTLS_E_SUCCESS ||
        gnutls_credentials_set(session.get(), GNUTLS_CRD_CERTIFICATE, credentials.get()) != GNUTLS_E_SUCCESS ||
        gnutls_alpn_set_protocols(session.get(), &alpn, 1, GNUTLS_ALPN_MANDATORY) != GNUTLS_E_SUCCESS)
        return TNtsOutcome::NoNts;
    if (!IsAddress(address) && gnutls_server_name_set(session.get(), GNUTLS_NAME_DNS, address.Host.data(),
                                                      address.Host.size()) != GNUTLS_E_SUCCESS)
        return TNtsOutcome::NoNts;
    // GnuTLS checks the chain against the trust store and the host against the
    // certificate's DNS names, or for an address its IP address entries.
    gnutls_session_set_verify_cert(session.get(), address.Host.c_str(), 0);

    TTCPConnection connection;
    if (!connection.Connect(address.Host, address.IsIPv6, address.Port, deadline))
        return TNtsOutcome::NoNts;
    gnutls_transport_set_int(session.get(), connection.Handle());

    const TNtsOutcome handshake = Handshake(session.get(), connection, deadline);
    if (handshake != TNtsOutcome::Authenticated)
        return handshake;
    if (!Send(session.get(), connection, request, deadline))
        return TNtsOutcome::NoNts;
    Receive(session.get(), connection, reply, deadline);
    if (!ExportKey(session.get(), 0, keys.ClientToServer) || !ExportKey(session.get(), 1, keys.ServerToClient))
        return TNtsOutcome::NoNts;
    return TNtsOutcome::Authenticated;
}

bool SealSiv(const TSivKey& key, std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> associatedData,
             std::span<const std::uint8_t> plaintext, std::vector<std::uint8_t>& sealed)
{
    // nettle, under GnuTLS, aborts the process on an empty nonce.
    if (nonce.empty())
        return false;
    const TAead cipher = MakeSiv(key);
    if (!cipher)
        return false;
    // GnuTLS reads no byte of an empty plaintext but wants a pointer all the same.
    const std::uint8_t none = 0;
    std::vector<std::uint8_t> out(plaintext.size() + SivTagSize);
    std::size_t size = out.size();
    if (gnutls_aead_cipher_encrypt(cipher.get(), nonce.data(), nonce.size(), associatedData.data(),
                                   associatedData.size(), SivTagSize, plaintext.empty() ? &none : plaintext.data(),
                                   plaintext.size(), out.data(), &size) != GNUTLS_E_SUCCESS)
        return false;
    out.resize(size);
    sealed = std::move(out);
    return true;
}

bool OpenSiv(const TSivKey& key, std::span<const std::uint8_t> nonce, std::span<const std::uint8_t> associatedData,
             std::span<const std::uint8_t> sealed, std::vector<std::uint8_t>& plaintext)
{
    if (nonce.empty() || sealed.size() < SivTagSize)
        return false;
    const TAead cipher = MakeSiv(key);
    if (!cipher)
        return false;
    // Room for at least one byte, so that an empty plaintext has a buffer to point at.
    std::vector<std::uint8_t> out(sealed.size() - SivTagSize + 1);
    std::size_t size = out.size();
    if (gnutls_aead_cipher_decrypt(cipher.get(), nonce.data(), nonce.size(), associatedData.data(),
                                   associatedData.size(), SivTagSize, sealed.data(), sealed.size(), out.data(),
                                   &size) != GNUTLS_E_SUCCESS)
        return false;
    out.resize(size);
    plaintext = std::move(out);
    return true;
}
