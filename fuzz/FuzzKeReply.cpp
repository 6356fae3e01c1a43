// Whatever a key-exchange server (or a broken one) can send as its reply: the record
// parser must judge any bytes without reading past them, and take only what it promises.

#include "KeRecords.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TKeReply reply;
    const TKeReplyStatus status = ParseKeReply({data, size}, reply);
    if (status != TKeReplyStatus::Usable) {
        // Nothing is given from a reply that is not taken.
        if (!reply.Cookies.empty() || !reply.Server.empty() || reply.Port != 0)
            std::abort();
        return 0;
    }
    // A usable reply ends with End of Message, the last four bytes, and gives at least one
    // cookie that fits a request, and a server name that is printable text.
    const std::uint8_t end[] = {0x80, 0x00, 0x00, 0x00};
    const std::uint8_t plainEnd[] = {0x00, 0x00, 0x00, 0x00};
    if (size < 4 ||
        (!std::equal(end, end + 4, data + size - 4) && !std::equal(plainEnd, plainEnd + 4, data + size - 4)))
        std::abort();
    if (reply.Cookies.empty())
        std::abort();
    for (const auto& cookie : reply.Cookies)
        if (cookie.empty() || cookie.size() > MaxCookieSize)
            std::abort();
    if (!std::all_of(reply.Server.begin(), reply.Server.end(), [](char c) { return c > 0x20 && c < 0x7F; }))
        std::abort();
    return 0;
}
