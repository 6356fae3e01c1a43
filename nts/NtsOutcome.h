#pragma once

// How an exchange with an "nts://" server ended, as far as the user can act on it.
enum class TNtsOutcome {
    // A reply that matched the request and verified under the server's key.
    Authenticated,
    // The text after "nts://" names no host and port; nothing was sent.
    MalformedAddress,
    // This build has no NTS (the Windows program); nothing was sent.
    NotAvailable,
    // The server's certificate is not trusted by the system's store or does not name the host.
    Untrusted,
    // The key exchange was refused, did not answer in time, or gave no usable keys and cookie.
    NoNts,
    // The key exchange worked, but no reply both matched and verified in time.
    NoAuthenticatedAnswer,
};
