/*
 * Checks the server, port and SIM typed for a relay connection, given as plain texts to
 * TRelayTarget. Check returns the faults in the order of the fields, and Port returns a number
 * only when the text is a usable port. The table runs each case through both calls, since a fault
 * in one field must not hide the others or take away a good port. A separate test looks at the
 * field and the arguments of a port fault.
 */
#include "business/RelayTarget.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// FaultKeys and Number are independent: a missing server is a fault, yet port "2016" still gives
// 2016.
struct TTargetCase {
    const char* Name;
    std::string Server;
    std::string Port;
    std::string Sim;
    std::vector<std::string> FaultKeys; // in the order of the fields
    std::optional<unsigned> Number;     // the port when it is one
};

// Keeps the message keys in their order and drops the fields and arguments, so a case can list its
// faults as plain strings.
std::vector<std::string> KeysOf(const std::vector<TRelayTarget::TFault>& _Faults) {
    std::vector<std::string> keys;
    for (const TRelayTarget::TFault& fault : _Faults) {
        keys.push_back(fault.Message.Key);
    }
    return keys;
}

class RelayTargetCheck : public testing::TestWithParam<TTargetCase> {};

TEST_P(RelayTargetCheck, NamesEveryFaultAndGivesThePortOnlyWhenItIsOne) {
    const TTargetCase& c = GetParam();
    const TRelayTarget target(c.Server, c.Port, c.Sim);
    EXPECT_EQ(KeysOf(target.Check()), c.FaultKeys);
    EXPECT_EQ(target.Port(), c.Number);
}

const std::string Sim = "89360000000000000001";
const char* const PortKey = "TXT_RELAY_PORT_RANGE";

// The ports sit at the edges: 1 and 65535 pass, 0 and 65536 do not. "70000" would become 4464 if
// it were cut to 16 bits, and the twenty nines do not fit 64 bits, so both show that a large
// number is refused, not wrapped. Leading zeros are fine, but a sign, a blank or a fraction is
// not. The last case breaks all three fields to fix the order of the faults.
INSTANTIATE_TEST_SUITE_P(
    RelayTarget, RelayTargetCheck,
    testing::Values(
        TTargetCase{"Usual", "relay.example", "2016", Sim, {}, 2016},
        TTargetCase{"LowestPort", "relay.example", "1", Sim, {}, 1},
        TTargetCase{"HighestPort", "::1", "65535", Sim, {}, 65535},
        TTargetCase{"LeadingZeros", "relay.example", "02016", Sim, {}, 2016},
        TTargetCase{"PortZero", "relay.example", "0", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortPastTheLast", "relay.example", "65536", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortFarPastTheLast", "relay.example", "70000", Sim, {PortKey}, std::nullopt},
        TTargetCase{
            "PortBeyondAnyInteger", "relay.example", "99999999999999999999", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortEmpty", "relay.example", "", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortWithASign", "relay.example", "+2016", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortNegative", "relay.example", "-1", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortWithABlank", "relay.example", " 2016", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortWithAFraction", "relay.example", "20.5", Sim, {PortKey}, std::nullopt},
        TTargetCase{"PortAWord", "relay.example", "http", Sim, {PortKey}, std::nullopt},
        TTargetCase{"ServerMissing", "", "2016", Sim, {"TXT_RELAY_SERVER_MISSING"}, 2016},
        TTargetCase{"ServerWithABlank", "relay example", "2016", Sim, {"TXT_RELAY_SERVER_BLANK"}, 2016},
        TTargetCase{"ServerWithANewLine", "relay\nexample", "2016", Sim, {"TXT_RELAY_SERVER_BLANK"}, 2016},
        TTargetCase{"SimMissing", "relay.example", "2016", "", {"TXT_RELAY_SIM_MISSING"}, 2016},
        TTargetCase{"SimOfTwoLines", "relay.example", "2016", "8936\n1", {"TXT_RELAY_SIM_ONE_LINE"}, 2016},
        TTargetCase{"EverythingWrong",
                    "",
                    "0",
                    "",
                    {"TXT_RELAY_SERVER_MISSING", PortKey, "TXT_RELAY_SIM_MISSING"},
                    std::nullopt}),
    TCaseName());

TEST(RelayTarget, APortFaultQuotesThePortAndTheRange) {
    // Server and SIM are acceptable here, so the port is the only fault.
    const std::vector<TRelayTarget::TFault> faults = TRelayTarget("relay", "70000", "1").Check();
    // Stops the test here, because the lines below index the first fault.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].Field, TRelayTarget::rfPort);
    // The arguments are the text as it was typed, then the lowest and the highest port.
    EXPECT_EQ(faults[0].Message, (TTextMessage{PortKey, {"70000", "1", "65535"}}));
}

} // namespace
