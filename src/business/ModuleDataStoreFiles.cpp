// The data store's files: the settings and users files, and the checks of settings that come from files
// (a settings file over the module's values, a Tovik data file's values), each refused whole when a value
// breaks its rule.
#include "business/ModuleDataStore.h"
#include "business/SettingRules.h"
#include "common/Logger.h"
#include "storage/TovikImport.h"

#include <utility>

namespace {

constexpr std::string_view LoadSender = "LoadSettingsFile (BusinessManager)";
constexpr std::string_view TovikSender = "ApplyTovikFile (BusinessManager)";

std::string Joined(const std::vector<std::string>& _Items, const std::string& _Separator) {
    std::string text;
    for (const std::string& item : _Items) {
        text += (text.empty() ? "" : _Separator) + item;
    }
    return text;
}

// The report keeps the lines the reader passed over, so that they are named as well.
TFileReport Refused(TFileReport _Report, std::string_view _Sender, std::vector<TTextMessage> _Reasons) {
    _Report.Success = false;
    _Report.Reasons.insert(_Report.Reasons.end(), _Reasons.begin(), _Reasons.end());
    AppLog(ltError, _Sender, RenderMessages(_Report.Reasons, "; "));
    return _Report;
}

std::vector<TTextMessage> RuleMessages(const std::vector<TSettingRefusal>& _Refusals) {
    std::vector<TTextMessage> messages;
    for (const TSettingRefusal& refusal : _Refusals) {
        messages.push_back(TSettingRules::Refusal(refusal));
    }
    return messages;
}

TTextMessage BadLines(const TFileReport& _Report) {
    std::vector<std::string> lines;
    for (const TSkippedLine& line : _Report.SkippedLines) {
        lines.push_back(std::to_string(line.Line));
    }
    if (_Report.SkippedCount > _Report.SkippedLines.size()) {
        lines.push_back("…");
    }
    return {"TXT_FILE_BAD_LINES", {std::to_string(_Report.SkippedCount), Joined(lines, ", ")}};
}

// The file's own values that break their rules; the hours under the keys of the file.
std::vector<TSettingRefusal> FileRefusals(const TSettingsFileContent& _Content) {
    std::vector<TSettingRefusal> refusals;
    // Two keys are needed for the hours: the rule is looked up under the program's key, while the
    // refusal names the key as it stands in the file.
    const auto check = [&](const std::string& _Key, std::string_view _RuleKey, const std::string& _Value) {
        if (auto rule = TSettingRules::Check(_RuleKey, _Value)) {
            refusals.push_back({_Key, std::move(*rule)});
        }
    };
    for (const TSettingsValue& entry : _Content.Values) {
        check(entry.Key, entry.Key, entry.Value);
    }
    // An hour the file does not give is not checked.
    if (_Content.ShemaBegin) {
        check(std::string(TProperties::ShemaBeginKey), "SHEMA.BEGIN", *_Content.ShemaBegin);
    }
    if (_Content.ShemaEnd) {
        check(std::string(TProperties::ShemaEndKey), "SHEMA.END", *_Content.ShemaEnd);
    }
    return refusals;
}

} // namespace

TFileReport TModuleDataStore::Save(TDataType _DataType, const std::string& _FileName) const {
    // Held until the file is written, so that the properties and both hours in it belong together.
    std::scoped_lock lock(m_Mutex);
    if (_DataType == dtProperties) {
        return m_Properties->Save(_FileName, m_ShemaBegin, m_ShemaEnd);
    }
    if (_DataType == dtUsers) {
        return m_Users->Save(_FileName);
    }
    return {};
}

TFileReport TModuleDataStore::LoadUsers(const std::string& _FileName) {
    std::scoped_lock lock(m_Mutex);
    // The imported flag is not set here as it is for settings; the caller does that with
    // SetUsersImported.
    return m_Users->Load(_FileName);
}

TFileReport TModuleDataStore::LoadSettingsFile(const std::string& _FileName, bool _KeepMissing,
                                               std::vector<std::string>& _MissingKeys, bool _LoadBadLines) {
    std::scoped_lock lock(m_Mutex);
    TSettingsFileContent content;
    // Read only fills content. The store's values change at Apply, after every check has passed,
    // so a refused file leaves them as they were.
    const TFileReport report = m_Properties->Read(_FileName, content);
    // Cleared before the first return, so the caller never sees keys left from an earlier file.
    _MissingKeys.clear();
    if (!report.Success) {
        return report;
    }
    // Skipped lines refuse the file unless the caller accepts them, and this comes before the
    // values are judged.
    if (report.SkippedCount > 0 && !_LoadBadLines) {
        return Refused(report, LoadSender, {BadLines(report)});
    }
    if (content.Empty()) {
        return Refused(report, LoadSender, {{"TXT_FILE_NO_SETTINGS", {}}});
    }
    std::vector<TTextMessage> reasons = RuleMessages(FileRefusals(content));
    // Filled even when the file is then refused, so the caller can show the missing keys and call
    // again with _KeepMissing.
    _MissingKeys = content.MissingKeys;
    if (!_MissingKeys.empty() && !_KeepMissing) {
        reasons.push_back(
            {"TXT_FILE_LACKS_SETTINGS", {std::to_string(_MissingKeys.size()), Joined(_MissingKeys, ", ")}});
    } else if (!_MissingKeys.empty() && !m_PropertiesReadSuccess) {
        reasons.push_back({"TXT_FILE_LACKS_UNREAD", {Joined(_MissingKeys, ", ")}});
    }
    // Broken rules and missing keys are gathered first, so that one refusal names them all.
    if (!reasons.empty()) {
        return Refused(report, LoadSender, std::move(reasons));
    }
    m_Properties->Apply(content, m_ShemaBegin, m_ShemaEnd);
    // This lets CanWriteProperties allow a write even though the module's settings may never have
    // been read.
    m_PropertiesImported = true;
    return report;
}

TFileReport TModuleDataStore::ApplyTovikFile(const std::string& _FileName,
                                             std::vector<TTextMessage>& _Notes) {
    TTovikSettings tovik;
    TFileReport report = LoadTovikData(_FileName, tovik);
    if (!report.Success) {
        return report;
    }
    // No lock is held in this method, because GetProperty and SetProperty each take it themselves.
    TSettingsV2 before;
    for (std::size_t i = 0; i < SettingsV2KeyCount; ++i) {
        GetProperty(std::string(SettingsV2Keys[i]), before[i]);
    }
    // Starts from the current values, so a setting the Tovik file does not provide keeps its own.
    // _Notes is filled even if the values are refused below.
    TSettingsV2 dictionary = before;
    _Notes = TovikSettingsToDictionary(tovik, dictionary);
    // Only what the file changes is checked: the module's own values are written back as they are.
    std::vector<TSettingRefusal> refusals;
    for (std::size_t i = 0; i < SettingsV2KeyCount; ++i) {
        if (dictionary[i] == before[i]) {
            continue;
        }
        if (auto rule = TSettingRules::Check(SettingsV2Keys[i], dictionary[i])) {
            refusals.push_back({std::string(SettingsV2Keys[i]), std::move(*rule)});
        }
    }
    if (!refusals.empty()) {
        return Refused(std::move(report), TovikSender, RuleMessages(refusals));
    }
    // Reached only when no changed value broke a rule, so the file is applied as a whole or not at
    // all. Unchanged settings get the value they had in before.
    for (std::size_t i = 0; i < SettingsV2KeyCount; ++i) {
        SetProperty(std::string(SettingsV2Keys[i]), dictionary[i]);
    }
    m_PropertiesImported = true;
    return report;
}
