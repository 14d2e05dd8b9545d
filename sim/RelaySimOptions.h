#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// How the relay answers the tool's permission query "BR => PERM?".
enum TRelayPermission {
    rpFromPassword, // "=A" when the identification's digest is the module's REMOTER appid, an error otherwise
    rpSuperAdmin,   // "=A" whatever the digest
    rpMember,       // "=M"
    rpBoth,         // "=A" and "=M" in one answer
    rpNeither,      // an OK answer without a level
    rpError,        // an error answer
};

// How the simulated relay server behaves. Command-stream lines are counted from 1 over all connections of
// the server, the permission query included, so a fault set by number strikes once.
struct TRelaySimOptions {
    // Added to every answer before it is sent; the whole round trip lies on the answer, so a benchmark of a
    // 20 ms round trip sets 20 ms.
    std::chrono::milliseconds Latency{0};
    // The command-stream line with this number still reaches the module, but its answer is never sent: the
    // connection ends instead. 0: never.
    std::uint64_t DropAfterCommandLine = 0;
    // FailureLine is sent after the answer to the command-stream line with this number. 0: never.
    std::uint64_t FailureAfterCommandLine = 0;
    std::string FailureLine = "SRSTATUS=5"; // or "SROPENECHO=FAILED"
    bool Refuse = false;                    // every connection is accepted and closed at once
    bool Silent = false;                    // connections are accepted and read, never answered
    TRelayPermission Permission = rpFromPassword;
    // The server sends "SRPING=90" this often on every connection. 0: never.
    std::chrono::milliseconds ServerPingInterval{0};
    bool AcknowledgeWithCmOk = false; // an empty OK answer of the module travels as "CMOK"
    int ErrorNumber = 0;              // above 0: the module's error answer travels as "ERROR(n)"
    // The challenge seeds, 8 characters each; when empty, every log-in gets fresh random ones.
    std::string FirstSeed;
    std::string SecondSeed;
    std::uint32_t RandomSeed = 1; // of the seed generator, so a run can be repeated
};
