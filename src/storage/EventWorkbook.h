#pragma once

#include "storage/EventGrid.h"
#include "storage/FileReport.h"

#include <string>

// Writes the grid into the first sheet of a new Excel workbook (".xlsx") from cell A1, every cell as
// text; a cell's line breaks become the cell's own line breaks. Written to a temporary file first.
TFileReport SaveEventWorkbook(const std::string& _FileName, const TGridCells& _Cells);
