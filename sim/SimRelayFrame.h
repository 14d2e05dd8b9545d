#pragma once

#include <string>
#include <string_view>

// One relay frame as the server received it: the text between the start mark and the check digits.
struct TSimRelayFrame {
    std::string Text;
    bool CheckOk = false; // the two digits before the end mark are the text's check
};

inline constexpr char SIM_RELAY_START = '\x1A';
inline constexpr char SIM_RELAY_END = '\x1B';

// The check of a frame text: its CRC-8/DVB-S2 as two upper-case hexadecimal digits.
std::string SimRelayCheck(std::string_view _Text);
// The frame around a text: start mark, text, check, end mark. The frame has no length field, so the
// marks cannot travel inside a text: a module answer that holds them loses those bytes on the way.
std::string EncodeSimRelayFrame(std::string_view _Text);
