#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One HID report as it crosses the USB link either way: report id 0x00, 0x01, the number n of link-stream
// bytes, two zero bytes, the n stream bytes and zero padding to the end.
using TSimHidReport = std::array<std::uint8_t, 65>;

// One link frame: 0x55 0xAA, counter, data length, channel (little-endian), 16 data bytes, CRC-16/XMODEM
// of the 22 bytes before it (little-endian).
using TSimFrame = std::array<std::uint8_t, 24>;

inline constexpr std::size_t SIM_REPORT_STREAM_OFFSET = 5;
inline constexpr std::size_t SIM_REPORT_STREAM_CAPACITY = 60;
inline constexpr std::size_t SIM_FRAME_DATA_OFFSET = 6;
inline constexpr std::size_t SIM_FRAME_DATA_CAPACITY = 16;
inline constexpr std::size_t SIM_FRAME_CRC_OFFSET = 22;
inline constexpr std::uint8_t SIM_FRAME_HEADER_FIRST = 0x55;
inline constexpr std::uint8_t SIM_FRAME_HEADER_SECOND = 0xAA;
inline constexpr std::uint8_t SIM_REPORT_MARKER = 0x01;
