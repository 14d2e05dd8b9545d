/*
 * Lays out rows of text in aligned columns, measuring characters instead of bytes so that UTF-8
 * names line up. Add brings each row to the header's length, Widths finds and if needed shrinks
 * the column widths, and Line pads or cuts each cell to them through Fit. Text calls Widths once,
 * so the header and the rows share the same widths.
 */
#include "cli/TextTable.h"

#include <algorithm>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr std::size_t Gap = 2;
constexpr std::size_t MinWidth = 3; // two characters and "…"

// Characters on the screen: every byte that does not continue a UTF-8 sequence.
std::size_t Columns(const std::string& _Text) {
    return static_cast<std::size_t>(
        std::count_if(_Text.begin(), _Text.end(), [](char _Byte) { return (_Byte & 0xC0) != 0x80; }));
}

// _Text cut to _Width columns, the last one "…" when anything was cut.
std::string Fit(const std::string& _Text, std::size_t _Width) {
    if (Columns(_Text) <= _Width) {
        return _Text + std::string(_Width - Columns(_Text), ' ');
    }
    std::string cut;
    std::size_t columns = 0;
    for (const char byte : _Text) {
        const bool starts = (byte & 0xC0) != 0x80;
        // Stops at the first byte of the character that would fill the last column, so no
        // character is cut in half and the "…" has room: "abcdef" in 4 columns becomes "abc…".
        if (starts && ++columns == _Width) {
            break;
        }
        cut += byte;
    }
    return cut + "…";
}

} // namespace

TTextTable::TTextTable(std::vector<std::string> _Header) : m_Header(std::move(_Header)) {}

void TTextTable::Add(std::vector<std::string> _Row) {
    // Widths and Line index cells by column number, so a row must be exactly as long as the
    // header: short rows get empty cells, and surplus cells are dropped.
    _Row.resize(m_Header.size());
    m_Rows.push_back(std::move(_Row));
}

std::vector<std::size_t> TTextTable::Widths(std::size_t _Width) const {
    std::vector<std::size_t> widths;
    for (std::size_t column = 0; column < m_Header.size(); ++column) {
        std::size_t width = Columns(m_Header[column]);
        for (const auto& row : m_Rows) {
            width = std::max(width, Columns(row[column]));
        }
        widths.push_back(width);
    }
    if (_Width == 0) {
        return widths;
    }
    const auto total = [&] {
        std::size_t sum = Gap * (widths.size() - 1);
        for (const std::size_t width : widths) {
            sum += width;
        }
        return sum;
    };
    // Takes one character at a time from the widest column, the leftmost among equals. Widths 10
    // and 6 with a limit of 14 start at 18 with the gap and end as 6 and 6.
    while (total() > _Width) {
        std::size_t widest = 0;
        for (std::size_t column = 1; column < widths.size(); ++column) {
            if (widths[column] > widths[widest]) {
                widest = column;
            }
        }
        if (widths[widest] <= MinWidth) {
            break; // nothing left to give: the lines stay wider
        }
        --widths[widest];
    }
    return widths;
}

std::string TTextTable::Line(const std::vector<std::string>& _Cells,
                             const std::vector<std::size_t>& _Widths) const {
    std::string line;
    for (std::size_t column = 0; column < _Cells.size(); ++column) {
        line += (column == 0 ? "" : std::string(Gap, ' ')) + Fit(_Cells[column], _Widths[column]);
    }
    // Drops the padding after the last text; for a line of spaces alone npos + 1 is 0, and the
    // whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

std::string TTextTable::Text(std::size_t _Width) const {
    const std::vector<std::size_t> widths = Widths(_Width);
    std::string text = Line(m_Header, widths);
    for (const auto& row : m_Rows) {
        text += Line(row, widths);
    }
    return text;
}

std::size_t TerminalWidth() {
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    if (const char* columns = std::getenv("COLUMNS")) {
        // Text that is not a number gives 0 and a negative number is raised to 0, both of which
        // mean no limit.
        return static_cast<std::size_t>(std::max(0L, std::strtol(columns, nullptr, 10)));
    }
    return 0;
}
