#pragma once

#include "storage/FileReport.h"
#include "storage/Property.h"
#include "storage/SettingsFileContent.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The program's copy of the module's settings: a fixed table of 32 properties in the order of the
// settings file and of the module requests, each with the value last exchanged with the module as its
// backup. Safe to use from any thread.
class TProperties {
public:
    static constexpr int PropertyCount = 32;
    static constexpr std::string_view ShemaBeginKey = "SCH.BGN";
    static constexpr std::string_view ShemaEndKey = "SCH.END";

    TProperties();
    TProperties(const TProperties&) = delete;
    TProperties& operator=(const TProperties&) = delete;

    int Count() const { return PropertyCount; }
    // The entry at _Index in table order; throws std::out_of_range for any other index.
    TProperty Properties(int _Index) const;
    // Sets the key and the value of an entry, never its backup or its flags.
    void SetProperties(int _Index, const std::string& _Key, const std::string& _Value);

    // The value of the first entry whose key is _Key exactly; false and an empty value when none is.
    bool GetValue(const std::string& _Key, std::string& _Value) const;
    // False and no change when no entry has the key.
    bool SetValue(const std::string& _Key, const std::string& _Value, bool _SetBackup);
    // Copies the value into the backup of every entry whose dialog flag is _Dialog.
    void InitBackup(bool _Dialog);
    // Back to the defaults with empty backups.
    void InitProperties();

    // The settings file: UTF-8 with a byte order mark, CR LF after every line, one key=value line per
    // entry, then the access-period hours. Refused, with no file written, when a value holds a line break.
    TFileReport Save(const std::string& _FileName, const std::string& _ShemaBegin,
                     const std::string& _ShemaEnd) const;
    // Reads a settings file into the values (never the backups) and the two hours. Keys missing from
    // the file keep their values; a file that cannot be read changes nothing.
    TFileReport Load(const std::string& _FileName, std::string& _ShemaBegin, std::string& _ShemaEnd);
    TFileReport LoadText(std::string_view _Text, std::string& _ShemaBegin, std::string& _ShemaEnd);
    // Reads a settings file without changing the table: its values, its hours and the keys it lacks. A
    // file that cannot be read fails the report.
    TFileReport Read(const std::string& _FileName, TSettingsFileContent& _Content) const;
    TFileReport ReadText(std::string_view _Text, TSettingsFileContent& _Content) const;
    // Puts what a settings file said into the values (never the backups) and the two hours; what it
    // lacks keeps its value.
    void Apply(const TSettingsFileContent& _Content, std::string& _ShemaBegin, std::string& _ShemaEnd);

private:
    std::vector<std::string> Keys() const;
    // Under m_CriticalSection.
    int IndexOf(std::string_view _Key) const;

    mutable std::mutex m_CriticalSection; // guards m_Properties
    std::vector<TProperty> m_Properties;
};
