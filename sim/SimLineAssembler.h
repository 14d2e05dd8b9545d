#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A request line of the command channel as it arrived, its LF included.
struct TSimLine {
    std::string Bytes;
    bool Overlong = false; // given up: more than MAX_LINE bytes came without an LF
};

// Cuts the command channel's bytes, arriving in any pieces, into lines ended by LF. A line that grows
// past MAX_LINE bytes is handed out as overlong at once, and what follows of it up to its LF is skipped.
class TSimLineAssembler {
public:
    static constexpr std::size_t MAX_LINE = 64 * 1024;

    std::vector<TSimLine> Feed(std::string_view _Bytes);
    // Forgets the line begun.
    void Reset();

private:
    std::string m_Pending;
    bool m_Skipping = false;
};
