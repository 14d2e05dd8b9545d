#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Rows under a header, in columns aligned to their widest cell. Given a width, the widest column gives up
// a character at a time (its cut cells end in "…") until a line fits or no column is wider than three.
class TTextTable {
public:
    explicit TTextTable(std::vector<std::string> _Header);

    void Add(std::vector<std::string> _Row);
    // _Width 0: no limit.
    std::string Text(std::size_t _Width) const;

private:
    std::vector<std::size_t> Widths(std::size_t _Width) const;
    std::string Line(const std::vector<std::string>& _Cells, const std::vector<std::size_t>& _Widths) const;

    std::vector<std::string> m_Header;
    std::vector<std::vector<std::string>> m_Rows;
};

// The columns of the terminal standard output goes to; 0 when it goes elsewhere (no limit), unless
// COLUMNS says.
std::size_t TerminalWidth();
