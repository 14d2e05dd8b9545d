#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The change that the module still has to receive for a user.
enum TOperation { oNone, oAdd, oModify, oDelete };

// The gate outputs that a user's calls open: output A, output B, both, or neither (the module can hold a
// user of neither). The values are bit sets: gA | gB is gAB.
enum TGate : std::uint8_t { gNone = 0, gA = 1, gB = 2, gAB = 3 };

constexpr bool OpensA(TGate _Gate) {
    return (_Gate & gA) != 0;
}
constexpr bool OpensB(TGate _Gate) {
    return (_Gate & gB) != 0;
}
constexpr TGate GateOf(bool _OpensA, bool _OpensB) {
    return static_cast<TGate>((_OpensA ? gA : gNone) | (_OpensB ? gB : gNone));
}
// The outputs of a text by its letters: A when it holds an "A", B when it holds a "B" ("A+B" both).
constexpr TGate GateOfLetters(std::string_view _Text) {
    return GateOf(_Text.find('A') != std::string_view::npos, _Text.find('B') != std::string_view::npos);
}
// "A+B", "A" or "B", as the user list shows a gate; a user of neither output shows "B".
constexpr std::string_view GateName(TGate _Gate) {
    return _Gate == gAB ? "A+B" : _Gate == gA ? "A" : "B";
}

// One user whose calls open the gate.
struct TUserData {
    std::string Name;
    std::string PhoneNumber;
    // Who entered the user into the module.
    std::string Recorder;
    bool Master = false;
    // May open at any time, not only in the access period.
    bool AllTime = false;
    TGate Gate = gNone;
    TOperation Operation = oNone;
    // Read from the module or uploaded to it.
    bool ExistsInModule = false;
};
