#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The rows of a select result: every ">" removed, cut at CR; the text after the last CR is no row, and
// neither is the empty piece of a row ended by two CRs. A row's positions are its pieces between "<"
// characters: position 0 is the text before the first "<" (empty), position 1 the row index. Values are
// kept exactly as the module sent them.
std::vector<std::vector<std::string>> ModuleRows(std::string_view _ResultText);

// The value at a position, empty when the row is shorter.
std::string RowValue(const std::vector<std::string>& _Row, std::size_t _Position);
// Logs a warning when the row lacks positions up to _LastPosition, whose values then read as empty.
void CheckRowLength(const std::vector<std::string>& _Row, std::size_t _LastPosition, std::string_view _Sender,
                    std::string_view _Table);
