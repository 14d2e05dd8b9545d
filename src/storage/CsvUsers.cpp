#include "storage/CsvUsers.h"

#include "storage/CsvRecords.h"
#include "storage/StorageText.h"
#include "storage/TextDecoding.h"
#include "storage/TextFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view Sender = "LoadCsvUsers (Storage.Users)";
constexpr std::size_t MaxRows = 1024;
// The index, the phone number and the name.
constexpr std::size_t FewestFields = 3;
// Up to the recorder.
constexpr std::size_t AllFields = 7;
constexpr std::array<std::pair<std::string_view, TGate>, 3> GateTexts = {
    {{"a", gA}, {"b", gB}, {"a+b", gAB}}};

// The gate field's texts in any letter case; an empty field gives no gate (gNone).
std::optional<TGate> GateOfField(std::string_view _Text) {
    if (_Text.empty()) {
        return gNone;
    }
    std::string folded(_Text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char _C) { return static_cast<char>(std::tolower(_C)); });
    const auto found = std::find_if(GateTexts.begin(), GateTexts.end(),
                                    [&](const auto& _Gate) { return _Gate.first == folded; });
    return found == GateTexts.end() ? std::nullopt : std::optional<TGate>(found->second);
}

// No value means the text is neither "X" nor empty, which differs from an unset mark. A small "x"
// is refused.
std::optional<bool> Mark(std::string_view _Text) {
    if (_Text == "X") {
        return true;
    }
    return _Text.empty() ? std::optional<bool>(false) : std::nullopt;
}

// The row of a record's fields; the reason when they cannot be read.
std::optional<TTextMessage> ReadFields(const std::vector<std::string>& _Fields, TImportRow& _Row) {
    if (_Fields.size() == 1 && _Fields[0].empty()) {
        return std::nullopt;
    }
    if (_Fields.size() < FewestFields) {
        return StorageMessage(stLineCsvFields, {std::to_string(_Fields.size())});
    }
    // Text after the recorder would be lost: a field cut at a separator it holds, or a column of its own.
    if (_Fields.size() > AllFields &&
        std::any_of(_Fields.begin() + AllFields, _Fields.end(),
                    [](const std::string& _Field) { return !_Field.empty(); })) {
        return StorageMessage(stLineCsvExtra, {std::to_string(_Fields.size())});
    }
    const auto field = [&](std::size_t _Index) {
        return _Index < _Fields.size() ? std::string_view(_Fields[_Index]) : std::string_view();
    };
    const std::optional<bool> master = Mark(field(4));
    const std::optional<bool> allTime = Mark(field(5));
    if (!master || !allTime) {
        return StorageMessage(stLineCsvMark, {master ? "24h" : "Master"});
    }
    const std::optional<TGate> gate = GateOfField(field(3));
    if (!gate) {
        return StorageMessage(stLineCsvGate);
    }
    TUserData& user = _Row.User;
    user.PhoneNumber = field(1);
    user.Name = field(2);
    user.Recorder = field(6);
    user.Master = *master;
    user.AllTime = *allTime;
    user.Gate = *gate;
    return std::nullopt;
}

// A record with all its fields by ";" is read by ";" alone: a spreadsheet that separates by ";" does not
// quote a "," in a field. One with fewer is read at ",", TAB and ";" too, as the older files are, when
// that gives a row that can be read; else by ";" alone, keeping its commas in its fields.
TCsvSeparators ChooseSeparators(const TCsvRecord& _BySemicolon, const TCsvRecord& _ByAny) {
    if (!_BySemicolon.Error && _BySemicolon.Fields.size() >= AllFields) {
        return csSemicolon;
    }
    if (_BySemicolon.Error || _BySemicolon.Fields.size() < FewestFields) {
        return csAny;
    }
    TImportRow row;
    return !_ByAny.Error && !ReadFields(_ByAny.Fields, row) ? csAny : csSemicolon;
}

} // namespace

TFileReport ReadCsvUsers(std::string_view _Bytes, std::vector<TImportRow>& _Rows) {
    _Rows.clear();
    std::string text;
    TTextMessage error;
    if (!DecodeImportedText(_Bytes, text, error)) {
        return FailedReport(Sender, error);
    }
    TFileReport report;
    const std::vector<TCsvRecord> records = CsvRecords(text, ChooseSeparators);
    if (!records.empty() && records[0].Error) {
        ReportSkippedLine(report, Sender, records[0].Line, *records[0].Error);
    }
    for (std::size_t i = 1; i < records.size(); ++i) {
        const TCsvRecord& record = records[i];
        if (_Rows.size() == MaxRows) {
            ReportSkippedLine(report, Sender, record.Line,
                              StorageMessage(stLineCsvFull, {std::to_string(MaxRows)}));
            continue;
        }
        TImportRow row;
        std::optional<TTextMessage> reason = record.Error ? record.Error : ReadFields(record.Fields, row);
        if (reason) {
            ReportSkippedLine(report, Sender, record.Line, std::move(*reason));
            row = {};
        }
        row.Line = record.Line;
        _Rows.push_back(std::move(row));
    }
    return report;
}

TFileReport LoadCsvUsers(const std::string& _FileName, std::vector<TImportRow>& _Rows) {
    _Rows.clear();
    std::string bytes;
    TTextMessage error;
    if (!ReadTextFile(_FileName, bytes, error)) {
        return FailedReport(Sender, error);
    }
    return ReadCsvUsers(bytes, _Rows);
}
