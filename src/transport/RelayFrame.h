#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A relay frame: the start mark, the UTF-8 text (stream tag first), the CRC-8 of the text as two
// upper-case hexadecimal digits, the end mark. The text never holds either mark.
inline constexpr char RelayFrameStart = '\x1A';
inline constexpr char RelayFrameEnd = '\x1B';
inline constexpr std::size_t RelayFrameCheckSize = 2;

std::string BuildRelayFrame(std::string_view _Text);
