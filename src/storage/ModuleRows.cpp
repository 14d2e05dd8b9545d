/*
 * Cuts a module's select result into rows of text, and reads rows that may be shorter than
 * expected without failing.
 */
#include "storage/ModuleRows.h"

#include "common/Logger.h"
#include "storage/TextFile.h"

#include <algorithm>

std::vector<std::vector<std::string>> ModuleRows(std::string_view _ResultText) {
    std::string text(_ResultText);
    text.erase(std::remove(text.begin(), text.end(), '>'), text.end());
    const auto pieces = Fields(text, '\r');
    std::vector<std::vector<std::string>> rows;
    // Stopping one piece early drops the text after the last CR.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].empty()) {
            continue;
        }
        std::vector<std::string> row;
        // For example "<3<x<y" gives "", "3", "x" and "y", so the index of a piece is its position
        // number.
        for (const std::string_view position : Fields(pieces[i], '<')) {
            row.emplace_back(position);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string RowValue(const std::vector<std::string>& _Row, std::size_t _Position) {
    return _Position < _Row.size() ? _Row[_Position] : std::string();
}

void CheckRowLength(const std::vector<std::string>& _Row, std::size_t _LastPosition, std::string_view _Sender,
                    std::string_view _Table) {
    if (_Row.size() <= _LastPosition) {
        // Position 0 is not counted: a row of four pieces is logged as having 3 positions.
        AppLog(ltWarning, _Sender,
               std::string(_Table) + " row " + RowValue(_Row, 1) + " has " +
                   std::to_string(_Row.empty() ? 0 : _Row.size() - 1) + " positions of " +
                   std::to_string(_LastPosition) + "; the missing ones read as empty");
    }
}
