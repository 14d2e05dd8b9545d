#pragma once

#include "storage/FileReport.h"
#include "storage/ImportRow.h"

#include <string>
#include <string_view>
#include <vector>

// A CSV user list, the layout of the users CSV export: a header line, then per line the index (not
// read), phone number, name, gate "A", "B" or "A+B", "X" for master, "X" for all-time and the recorder.
// "," and TAB separate as ";" does and double quotes are dropped. Line n fills row n - 1, for at most
// 1024 rows; later lines are skipped. Fields missing from a line read as empty (the gate as not given);
// a gate of another text reads as "A", with a warning.
TFileReport ReadCsvUsers(std::string_view _Bytes, std::vector<TImportRow>& _Rows);
// A file that cannot be read leaves _Rows empty.
TFileReport LoadCsvUsers(const std::string& _FileName, std::vector<TImportRow>& _Rows);
