#pragma once

#include "storage/Event.h"
#include "storage/FileReport.h"

#include <array>
#include <string>
#include <vector>

// A table of cell texts, row by row; row 0 is the header row.
using TGridCells = std::vector<std::vector<std::string>>;

// The event log as the event page lays it out: the header row with an empty first cell and the four
// column titles, then one row per event with its running number, the time, the phone number, the name,
// and the classification and the description joined by ": ". Without events one numbered empty row
// stays under the header.
TGridCells EventGrid(const std::vector<TEvent>& _Events, const std::array<std::string, 4>& _Titles);

// The grid as CSV: UTF-8 with a byte order mark, cells separated by ";", CR LF after every row but the
// last. A double quote is doubled; a cell then holding a quote but no ";" is quoted; an empty cell is
// written as two quotes; a cell with ";" or a line break is quoted, and its CR LFs become U+000B, or LF
// when it was quoted for a quote already.
std::string EventCsvText(const TGridCells& _Cells);
// The grid as aligned text: UTF-8 with a byte order mark, CR LF between rows; each cell left-aligned and
// followed by blanks up to the widest cell of its column plus one. Of a multi-line cell only the first
// line is written.
std::string EventAlignedText(const TGridCells& _Cells);

// Write the CSV or the aligned text to a file through a temporary file.
TFileReport SaveEventCsv(const std::string& _FileName, const TGridCells& _Cells);
TFileReport SaveEventText(const std::string& _FileName, const TGridCells& _Cells);
