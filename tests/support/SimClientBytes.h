#pragma once

#include "sim/SimHidReport.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Link bytes written out by hand for the tests, apart from the simulator's own codec, so that the two
// check each other.

// A 65-byte report from its leading bytes in hexadecimal, the rest zero.
TSimHidReport ReportFromHex(std::string_view _Hex);

// 0x55 0xAA, counter, length, channel low and high, the data padded to 16 bytes, CRC low and high.
std::vector<std::uint8_t> HandFrame(std::uint8_t _Counter, std::uint16_t _Channel, std::string_view _Data);
// The frames of a message as a sender whose counter is at _FirstCounter writes them.
std::vector<std::uint8_t> HandMessage(std::uint8_t _FirstCounter, std::uint16_t _Channel,
                                      std::string_view _Data);
// Reports with 60 stream bytes each, the last one with the rest.
std::vector<TSimHidReport> HandReports(std::span<const std::uint8_t> _Stream);
// The stream bytes of a report: bytes 5 to 4 + n.
std::vector<std::uint8_t> StreamOf(const TSimHidReport& _Report);
