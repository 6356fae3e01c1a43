// The NTS backend of the Windows program: none yet. Windows' own TLS (SChannel) has TLS
// 1.3 only from Windows 11, and the program runs on Windows 2000 and later; an "nts://"
// server ends at once, before anything is sent.

#include "TlsBackend.h"

TNtsOutcome ExchangeKeRecords(const TNtsAddress&, std::span<const std::uint8_t>, const TDeadline&,
                              std::vector<std::uint8_t>&, TNtsKeys&)
{
    return TNtsOutcome::NotAvailable;
}

// Without a key exchange there is never a key to seal or open with.
bool SealSiv(const TSivKey&, std::span<const std::uint8_t>, std::span<const std::uint8_t>,
             std::span<const std::uint8_t>, std::vector<std::uint8_t>&)
{
    return false;
}

bool OpenSiv(const TSivKey&, std::span<const std::uint8_t>, std::span<const std::uint8_t>,
             std::span<const std::uint8_t>, std::vector<std::uint8_t>&)
{
    return false;
}
