/*
 * Assembles wire bytes by hand, without the simulator's encoder: HandFrame makes one 24-byte
 * frame, HandMessage joins frames into a stream, and HandReports cuts a stream into 65-byte
 * reports, from which StreamOf takes the bytes back out.
 */
#include "support/SimClientBytes.h"

#include "common/CRC.h"

#include <algorithm>
#include <stdexcept>

TSimHidReport ReportFromHex(std::string_view _Hex) {
    const std::vector<std::uint8_t> bytes = HexToBytes(_Hex);
    if (bytes.size() > 65) {
        throw std::invalid_argument("a report has 65 bytes");
    }
    TSimHidReport report{};
    std::copy(bytes.begin(), bytes.end(), report.begin());
    return report;
}

std::vector<std::uint8_t> HandFrame(std::uint8_t _Counter, std::uint16_t _Channel, std::string_view _Data) {
    std::vector<std::uint8_t> frame = {0x55,
                                       0xAA,
                                       _Counter,
                                       static_cast<std::uint8_t>(_Data.size()),
                                       static_cast<std::uint8_t>(_Channel % 256),
                                       static_cast<std::uint8_t>(_Channel / 256)};
    // Header of 6 and data area of 16, zero-filled where the data is shorter; the CRC below covers
    // these 22 bytes and follows low byte first.
    frame.resize(22, 0x00);
    std::copy_n(_Data.begin(), std::min<std::size_t>(_Data.size(), 16), frame.begin() + 6);
    const std::uint16_t crc = GetCRC16(frame.data(), 22, 0);
    frame.push_back(static_cast<std::uint8_t>(crc % 256));
    frame.push_back(static_cast<std::uint8_t>(crc / 256));
    return frame;
}

std::vector<std::uint8_t> HandMessage(std::uint8_t _FirstCounter, std::uint16_t _Channel,
                                      std::string_view _Data) {
    std::vector<std::uint8_t> stream;
    std::uint8_t counter = _FirstCounter;
    for (std::size_t start = 0; start < _Data.size(); start += 16) {
        const std::vector<std::uint8_t> frame = HandFrame(counter, _Channel, _Data.substr(start, 16));
        stream.insert(stream.end(), frame.begin(), frame.end());
        // After 254 comes 1, so a run started within 1 to 254 leaves out 0 and 255.
        counter = counter == 254 ? 1 : counter + 1;
    }
    return stream;
}

std::vector<TSimHidReport> HandReports(std::span<const std::uint8_t> _Stream) {
    std::vector<TSimHidReport> reports;
    for (std::size_t start = 0; start < _Stream.size(); start += 60) {
        // Cuts by size alone, so a frame may span two reports: three frames are 72 bytes, sent as
        // 60 and 12.
        const std::size_t count = std::min<std::size_t>(60, _Stream.size() - start);
        TSimHidReport& report = reports.emplace_back();
        report.fill(0);
        report[1] = 0x01;
        report[2] = static_cast<std::uint8_t>(count);
        std::copy_n(_Stream.begin() + static_cast<std::ptrdiff_t>(start), count, report.begin() + 5);
    }
    return reports;
}

std::vector<std::uint8_t> StreamOf(const TSimHidReport& _Report) {
    // Capped at 60 because 5 + 60 is the report's size; a larger count byte would read past its
    // end.
    const std::size_t count = std::min<std::size_t>(_Report[2], 60);
    return {_Report.begin() + 5, _Report.begin() + 5 + static_cast<std::ptrdiff_t>(count)};
}
