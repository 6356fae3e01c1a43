// The Windows program has no NTS yet: an NTS server ends at once, with its own reason.

#include "NtsKeyExchange.h"

#include <gtest/gtest.h>

TEST(NoTlsBackend, KeyExchangeEndsAtOnceAsNotAvailable)
{
    std::optional<TNtsAssociation> association;
    EXPECT_EQ(ExchangeKeys({"127.0.0.1", false, 4460}, association), TNtsOutcome::NotAvailable);
    EXPECT_FALSE(association);
}
