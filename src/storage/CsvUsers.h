#pragma once

#include "storage/FileReport.h"
#include "storage/ImportRow.h"

#include <string>
#include <string_view>
#include <vector>

// A CSV user list, the layout of the users CSV export: a header record, then per record the index (not
// read), phone number, name, gate "A", "B" or "A+B" in any letter case, "X" for master, "X" for
// all-time and the recorder. Fields are read as CsvRecords reads them, a record with all seven fields by
// ";" by ";" alone (a "," stays in its field), any other by ";", "," and TAB too as long as that gives a
// row that can be read. Record n fills row n - 1, for at most 1024 rows; later records are skipped. A
// blank line is an empty row; fields missing after the name read as empty (an empty gate is gNone). A
// record that cannot be read (fewer than the three fields up to the name, text in a field after the
// recorder, a gate of another text, a Master or all-time field that is neither "X" nor empty, broken
// quoting) is skipped, by the line on which it begins, and leaves its row empty.
TFileReport ReadCsvUsers(std::string_view _Bytes, std::vector<TImportRow>& _Rows);
// A file that cannot be read or decoded leaves _Rows empty.
TFileReport LoadCsvUsers(const std::string& _FileName, std::vector<TImportRow>& _Rows);
