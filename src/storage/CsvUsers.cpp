#include "storage/CsvUsers.h"

#include "common/Logger.h"
#include "storage/TextDecoding.h"
#include "storage/TextFile.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr std::string_view Sender = "LoadCsvUsers (Storage.Users)";
constexpr std::size_t MaxRows = 1024;
constexpr std::array<std::string_view, 3> GateTexts = {"a", "b", "a+b"};

// The page's gate list finds its items without regard to letter case.
std::optional<int> GatePosition(std::string_view _Text) {
    std::string folded(_Text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char _C) { return static_cast<char>(std::tolower(_C)); });
    const auto found = std::find(GateTexts.begin(), GateTexts.end(), folded);
    return found == GateTexts.end() ? std::nullopt
                                    : std::optional<int>(static_cast<int>(found - GateTexts.begin()));
}

std::string NormalisedLine(std::string_view _Line) {
    std::string line;
    for (const char c : _Line) {
        if (c != '"') {
            line += c == ',' || c == '\t' ? ';' : c;
        }
    }
    return line;
}

TImportRow RowOfLine(std::string_view _Line, std::size_t _Number) {
    const std::string line = NormalisedLine(_Line);
    const auto fields = Fields(line, ';');
    const auto field = [&](std::size_t _Index) {
        return _Index < fields.size() ? std::string(fields[_Index]) : std::string();
    };
    TImportRow row{field(1), field(2), field(6), field(4) == "X", field(5) == "X", std::nullopt, _Number};
    if (fields.size() > 3) {
        row.GateOpt = GatePosition(fields[3]);
        if (!row.GateOpt) {
            row.GateOpt = 0;
            AppLog(ltWarning, Sender,
                   "Line " + std::to_string(_Number) + ": the gate is none of A, B, A+B; read as A");
        }
    }
    return row;
}

} // namespace

TFileReport ReadCsvUsers(std::string_view _Bytes, std::vector<TImportRow>& _Rows) {
    TFileReport report;
    _Rows.clear();
    const std::string text = DecodeImportedText(_Bytes);
    const auto lines = TextLines(text);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (_Rows.size() == MaxRows) {
            ReportSkippedLine(report, Sender, i + 1, "the list has 1024 rows already");
            continue;
        }
        _Rows.push_back(RowOfLine(lines[i], i + 1));
    }
    return report;
}

TFileReport LoadCsvUsers(const std::string& _FileName, std::vector<TImportRow>& _Rows) {
    _Rows.clear();
    std::string bytes;
    std::string error;
    if (!ReadTextFile(_FileName, bytes, error)) {
        return FailedReport(Sender, error);
    }
    return ReadCsvUsers(bytes, _Rows);
}
