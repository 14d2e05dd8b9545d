/*
 * Keeps the table of module settings and exchanges it with key=value text files. Loading has two
 * stages: ReadText parses the text into a TSettingsFileContent without touching the table, and
 * Apply then copies the values in under one lock. Saving goes the other way, building the whole
 * text under the lock and writing it after release. The mutex is not recursive, so methods that
 * lock must not call each other while holding it; IndexOf is the helper that relies on its
 * caller's lock.
 */
#include "storage/Properties.h"

#include "common/AnsiText.h"
#include "common/Logger.h"
#include "storage/StorageText.h"
#include "storage/TemporaryFile.h"
#include "storage/TextFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view SaveSender = "Save (Storage.Properties)";
constexpr std::string_view LoadSender = "Load (Storage.Properties)";
// Table positions from 0, both inclusive: GPRS:APN1.APN at 26 to REM:IPR1.PORT at 30. Moving
// entries in Defaults means adjusting these two.
constexpr int FirstDialogEntry = 26;
constexpr int LastDialogEntry = 30;
constexpr int LatestHour = 24;

struct TDefault {
    std::string_view Key;
    std::string_view Value;
};

// The order is the order of the table, and so of the saved lines and of the indexes that callers
// pass to Properties and SetProperties.
constexpr std::array<TDefault, TProperties::PropertyCount> Defaults = {{
    {"GATE:CMOD.MOD", "1"}, {"GATE:CMOD.A", "1"},   {"GATE:CMOD.B", "1"},  {"GATE:CMOD.IT", "1"},
    {"GATE:CMOD.X", "1"},   {"GATE:CMOD.Y", "30"},  {"GATE:CMOD.Z", "1"},  {"GATE:CMOD.S", "0"},
    {"GATE:IN1.POL", "NO"}, {"GATE:IN1.SEN", "10"}, {"GATE:IN1.SMS", ""},  {"GATE:ENR1.PN", ""},
    {"GATE:IN2.POL", "NO"}, {"GATE:IN2.SEN", "10"}, {"GATE:IN2.SMS", ""},  {"GATE:ENR2.PN", ""},
    {"GATE:IN3.POL", "NO"}, {"GATE:IN3.SEN", "10"}, {"GATE:IN3.SMS", ""},  {"GATE:ENR3.PN", ""},
    {"GATE:IN4.POL", "NO"}, {"GATE:IN4.SEN", "10"}, {"GATE:IN4.SMS", ""},  {"GATE:ENR4.PN", ""},
    {"CALL:FWNR1.PN", ""},  {"SYS:CONF.SCID", ""},  {"GPRS:APN1.APN", ""}, {"GPRS:APN1.UN", ""},
    {"GPRS:APN1.PW", ""},   {"REM:IPR1.IP", ""},    {"REM:IPR1.PORT", ""}, {"GATE:SMAIL.VAL", ""},
}};

bool HasLineBreak(std::string_view _Text) {
    return _Text.find_first_of("\r\n") != std::string_view::npos;
}

void AppendLine(std::string& _Text, std::string_view _Key, std::string_view _Value) {
    _Text.append(_Key).append("=").append(_Value).append(CrLf);
}

// Exactly two digits up to 24: "07" and "24" pass, "7" and "25" do not. The digit tests come
// before std::stoi, which would throw on text without a number.
bool IsHour(std::string_view _Text) {
    return _Text.size() == 2 && std::isdigit(static_cast<unsigned char>(_Text[0])) &&
           std::isdigit(static_cast<unsigned char>(_Text[1])) && std::stoi(std::string(_Text)) <= LatestHour;
}

// Sorts one line into the content or reports it as skipped with the first reason that applies. The
// hours are handled before the key search because they are not entries of the table.
void ReadSettingsLine(std::string_view _Line, std::size_t _Number, const std::vector<std::string>& _Keys,
                      TSettingsFileContent& _Content, TFileReport& _Report) {
    const std::size_t separator = _Line.find('=');
    if (separator == std::string_view::npos) {
        ReportSkippedLine(_Report, LoadSender, _Number, StorageMessage(stLineNoEquals));
        return;
    }
    // A line that ValidUtf8 would alter is skipped whole, so no changed value gets into the
    // settings.
    if (ValidUtf8(_Line) != _Line) {
        ReportSkippedLine(_Report, LoadSender, _Number, StorageMessage(stLineNotUtf8));
        return;
    }
    const std::string_view name = _Line.substr(0, separator);
    // Split at the first "=" only: a value may hold "=" itself.
    const std::string_view value = _Line.substr(separator + 1);
    if (name == TProperties::ShemaBeginKey || name == TProperties::ShemaEndKey) {
        if (!IsHour(value)) {
            ReportSkippedLine(_Report, LoadSender, _Number,
                              StorageMessage(stLineNoHour, {std::string(name)}));
            return;
        }
        (name == TProperties::ShemaBeginKey ? _Content.ShemaBegin : _Content.ShemaEnd) = std::string(value);
        return;
    }
    if (std::find(_Keys.begin(), _Keys.end(), name) == _Keys.end()) {
        ReportSkippedLine(_Report, LoadSender, _Number, StorageMessage(stLineNoSetting));
        return;
    }
    // A repeated key is added again, and since Apply goes through the list in order, the last one
    // wins. "KEY=" gives an empty value, which counts as present.
    _Content.Values.push_back({std::string(name), std::string(value)});
}

// Lists the table's keys in table order, then the hours. A key or hour whose line was skipped
// counts as missing as well.
std::vector<std::string> MissingKeys(const std::vector<std::string>& _Keys,
                                     const TSettingsFileContent& _Content) {
    std::vector<std::string> missing;
    for (const std::string& key : _Keys) {
        if (std::none_of(_Content.Values.begin(), _Content.Values.end(),
                         [&](const TSettingsValue& _Entry) { return _Entry.Key == key; })) {
            missing.push_back(key);
        }
    }
    if (!_Content.ShemaBegin) {
        missing.emplace_back(TProperties::ShemaBeginKey);
    }
    if (!_Content.ShemaEnd) {
        missing.emplace_back(TProperties::ShemaEndKey);
    }
    return missing;
}

} // namespace

TProperties::TProperties() {
    InitProperties();
}

TProperty TProperties::Properties(int _Index) const {
    const std::scoped_lock lock(m_CriticalSection);
    // Returned as a copy, so the caller holds no reference into the table once the lock is
    // released.
    return m_Properties.at(static_cast<std::size_t>(_Index));
}

void TProperties::SetProperties(int _Index, const std::string& _Key, const std::string& _Value) {
    const std::scoped_lock lock(m_CriticalSection);
    TProperty& entry = m_Properties.at(static_cast<std::size_t>(_Index));
    entry.Key = _Key;
    entry.Value = _Value;
}

int TProperties::IndexOf(std::string_view _Key) const {
    const auto found = std::find_if(m_Properties.begin(), m_Properties.end(),
                                    [&](const TProperty& _Entry) { return _Entry.Key == _Key; });
    // -1 stands for no such key; callers must test for it before indexing.
    return found == m_Properties.end() ? -1 : static_cast<int>(found - m_Properties.begin());
}

bool TProperties::GetValue(const std::string& _Key, std::string& _Value) const {
    const std::scoped_lock lock(m_CriticalSection);
    const int index = IndexOf(_Key);
    _Value = index < 0 ? std::string() : m_Properties[index].Value;
    return index >= 0;
}

bool TProperties::SetValue(const std::string& _Key, const std::string& _Value, bool _SetBackup) {
    const std::scoped_lock lock(m_CriticalSection);
    const int index = IndexOf(_Key);
    if (index < 0) {
        return false;
    }
    m_Properties[index].Value = _Value;
    if (_SetBackup) {
        // With _SetBackup the value counts as exchanged with the module; without it the backup
        // keeps the older value, and the two can be compared.
        m_Properties[index].Backup = _Value;
    }
    return true;
}

void TProperties::InitBackup(bool _Dialog) {
    const std::scoped_lock lock(m_CriticalSection);
    for (TProperty& entry : m_Properties) {
        // True covers the five entries at 26 to 30, false the other 27.
        if (entry.Dialog == _Dialog) {
            entry.Backup = entry.Value;
        }
    }
}

// A copy of the keys, so that ReadText can parse without holding the lock. It takes the lock
// itself and must not be called under it.
std::vector<std::string> TProperties::Keys() const {
    const std::scoped_lock lock(m_CriticalSection);
    std::vector<std::string> keys;
    for (const TProperty& entry : m_Properties) {
        keys.push_back(entry.Key);
    }
    return keys;
}

void TProperties::InitProperties() {
    std::vector<TProperty> table;
    for (int i = 0; i < PropertyCount; ++i) {
        const bool dialog = i >= FirstDialogEntry && i <= LastDialogEntry;
        // The backup starts empty even where the default value is not.
        table.push_back(
            {std::string(Defaults[i].Key), std::string(Defaults[i].Value), "", vNotRequired, dialog});
    }
    // The new table is built before locking and moved in as a whole, so other threads see either
    // the old table or the complete new one.
    const std::scoped_lock lock(m_CriticalSection);
    m_Properties = std::move(table);
}

TFileReport TProperties::Save(const std::string& _FileName, const std::string& _ShemaBegin,
                              const std::string& _ShemaEnd) const {
    std::string text(Utf8Bom);
    std::string broken;
    {
        // The lock covers just the copying into text; the slow file write and the logging happen
        // after this block.
        const std::scoped_lock lock(m_CriticalSection);
        for (const TProperty& entry : m_Properties) {
            // A line break would split the entry into two lines when the file is read back. The
            // loop goes on after a bad entry, so that the message can name all of them, as in
            // "GATE:IN1.SMS, GATE:IN2.SMS".
            if (HasLineBreak(entry.Key) || HasLineBreak(entry.Value)) {
                broken += (broken.empty() ? "" : ", ") + entry.Key;
            }
            AppendLine(text, entry.Key, entry.Value);
        }
    }
    // The access period is named in words, after the keys.
    if (HasLineBreak(_ShemaBegin) || HasLineBreak(_ShemaEnd)) {
        const TTextMessage period = StorageMessage(stSettingsAccessPeriod);
        return FailedReport(
            SaveSender, broken.empty() ? StorageMessage(stSettingsLineBreaks, {}, {period})
                                       : StorageMessage(stSettingsLineBreaksAndPeriod, {broken}, {period}));
    }
    if (!broken.empty()) {
        return FailedReport(SaveSender, StorageMessage(stSettingsLineBreaks, {broken}));
    }
    AppendLine(text, ShemaBeginKey, _ShemaBegin);
    AppendLine(text, ShemaEndKey, _ShemaEnd);
    TTextMessage error;
    if (!WriteFileAtomically(_FileName, text, error)) {
        return FailedReport(SaveSender, error);
    }
    AppLog(ltInfo, SaveSender, "Settings saved to " + _FileName + ".");
    return {};
}

TFileReport TProperties::Load(const std::string& _FileName, std::string& _ShemaBegin,
                              std::string& _ShemaEnd) {
    TSettingsFileContent content;
    TFileReport report = Read(_FileName, content);
    // A file that could not be read leaves the table and both hours as they were; skipped lines do
    // not clear Success, so the remaining lines still apply.
    if (report.Success) {
        Apply(content, _ShemaBegin, _ShemaEnd);
    }
    return report;
}

TFileReport TProperties::LoadText(std::string_view _Text, std::string& _ShemaBegin, std::string& _ShemaEnd) {
    TSettingsFileContent content;
    TFileReport report = ReadText(_Text, content);
    // No test of Success is needed, as parsing text can skip lines but does not fail the report.
    Apply(content, _ShemaBegin, _ShemaEnd);
    return report;
}

TFileReport TProperties::Read(const std::string& _FileName, TSettingsFileContent& _Content) const {
    std::string bytes;
    TTextMessage error;
    if (!ReadTextFile(_FileName, bytes, error)) {
        return FailedReport(LoadSender, error);
    }
    return ReadText(bytes, _Content);
}

TFileReport TProperties::ReadText(std::string_view _Text, TSettingsFileContent& _Content) const {
    TFileReport report;
    const std::vector<std::string> keys = Keys();
    // Emptied first, so nothing from an earlier read stays in a content object that is used again.
    _Content = {};
    const auto lines = TextLines(WithoutBom(_Text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Empty lines are passed over without a report but still counted, so i + 1 is the true
        // line number in the file.
        if (!lines[i].empty()) {
            ReadSettingsLine(lines[i], i + 1, keys, _Content, report);
        }
    }
    // Has to come after the loop, since it compares the keys with what the lines gave.
    _Content.MissingKeys = MissingKeys(keys, _Content);
    return report;
}

void TProperties::Apply(const TSettingsFileContent& _Content, std::string& _ShemaBegin,
                        std::string& _ShemaEnd) {
    // Held across all entries, so another thread never sees a half-applied file.
    const std::scoped_lock lock(m_CriticalSection);
    for (const TSettingsValue& entry : _Content.Values) {
        // Looked up anew, because SetProperties may have renamed an entry since the content was
        // read; a key no longer found is ignored.
        if (const int index = IndexOf(entry.Key); index >= 0) {
            m_Properties[index].Value = entry.Value;
        }
    }
    // An hour the file did not give falls back to the caller's own current value.
    _ShemaBegin = _Content.ShemaBegin.value_or(_ShemaBegin);
    _ShemaEnd = _Content.ShemaEnd.value_or(_ShemaEnd);
}
