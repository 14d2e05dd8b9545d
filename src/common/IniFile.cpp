/*
 * Holds the settings of one INI file in memory through SimpleIni and moves them to and from disk
 * as a whole. Load replaces the contents, the read and write methods work on memory alone, and
 * Save renders everything and swaps the new file in. Saving without a successful load first
 * therefore leaves a file with nothing but the values written since. Values that carry their own
 * quotes get special care on the way out, because the parser strips one pair when reading.
 */
#include "common/IniFile.h"

#include "common/PrivateFiles.h"

#define SI_CONVERT_ICU
#include <SimpleIni.h>
#include <array>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <vector>

// Keeps the SimpleIni type out of the header. The options are set before anything is loaded
// because they steer the parsing.
struct TIniFile::TState {
    TState() {
        Ini.SetUnicode(true);
        // A key repeated within a section holds one value, the last one read.
        Ini.SetMultiKey(false);
        Ini.SetQuotes(true);
        // A value beginning with "<<<" is the user's text, not the start of a block of lines.
        Ini.SetMultiLine(false);
    }
    CSimpleIniA Ini;
};

namespace {

std::string Trimmed(const std::string& _Text) {
    const auto first = _Text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = _Text.find_last_not_of(" \t");
    return _Text.substr(first, last - first + 1);
}

// A value that begins and ends with a quote loses them when the file is read: it is saved inside one more
// pair. Returns the values so wrapped, to be put back once the file is rendered.
std::vector<std::array<std::string, 3>> WrapQuotedValues(CSimpleIniA& _Ini) {
    std::vector<std::array<std::string, 3>> wrapped;
    CSimpleIniA::TNamesDepend sections;
    _Ini.GetAllSections(sections);
    for (const auto& section : sections) {
        CSimpleIniA::TNamesDepend keys;
        _Ini.GetAllKeys(section.pItem, keys);
        for (const auto& key : keys) {
            const std::string value = _Ini.GetValue(section.pItem, key.pItem, "");
            // The size test keeps a lone quote, which is both first and last character, from
            // counting as a pair.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
                wrapped.push_back({section.pItem, key.pItem, value});
                // "abc" goes out as ""abc"", and the next load strips one pair and gives "abc"
                // again.
                _Ini.SetValue(section.pItem, key.pItem, ('"' + value + '"').c_str());
            }
        }
    }
    return wrapped;
}

// Writes _Data to _FileName, emptied or created owner-only.
bool WriteNewFile(const std::string& _FileName, const std::string& _Data) {
    const int handle = OpenPrivateFile(_FileName, O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (handle < 0) {
        return false;
    }
    const bool written = WriteAll(handle, _Data);
    // close stands first so that it runs even after a failed write. Its own failure counts too, as
    // a write error may be reported only then.
    return ::close(handle) == 0 && written;
}

} // namespace

TIniFile::TIniFile(std::string _FileName)
    : m_FileName(std::move(_FileName)), m_State(std::make_unique<TState>()) {}

// Defined here because unique_ptr needs the complete TState to delete it.
TIniFile::~TIniFile() = default;

bool TIniFile::Load(std::string* _Error) {
    // Keys from an earlier load must not survive, whether or not this one succeeds.
    m_State->Ini.Reset();
    std::error_code ignored;
    // A folder opens as a stream whose first read throws.
    std::ifstream file;
    if (std::filesystem::is_regular_file(m_FileName, ignored)) {
        file.open(m_FileName, std::ios::binary);
    }
    if (!file.is_open()) {
        if (_Error) {
            *_Error = "cannot open " + m_FileName;
        }
        return false;
    }
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || m_State->Ini.LoadData(data) < 0) {
        // Drops whatever was parsed before the failure.
        m_State->Ini.Reset();
        if (_Error) {
            *_Error = "cannot read " + m_FileName;
        }
        return false;
    }
    return true;
}

bool TIniFile::Save(std::string* _Error) const {
    std::string data;
    const auto wrapped = WrapQuotedValues(m_State->Ini);
    const bool rendered = m_State->Ini.Save(data) >= 0;
    // Put back before the result is checked, so a failed rendering leaves the values as they were
    // too. Although Save is const, it changes the shared contents for a moment, so no other thread
    // may use the object meanwhile.
    for (const auto& [section, key, value] : wrapped) {
        m_State->Ini.SetValue(section.c_str(), key.c_str(), value.c_str());
    }
    if (!rendered) {
        if (_Error) {
            *_Error = "cannot render " + m_FileName;
        }
        return false;
    }
    const std::filesystem::path target(m_FileName);
    auto temporary = target;
    // The suffix is added to the full name, settings.ini becoming settings.ini.tmp in the same
    // folder, because a rename cannot cross file systems.
    temporary += ".tmp";
    if (!WriteNewFile(temporary.string(), data)) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        if (_Error) {
            *_Error = "cannot write " + temporary.string();
        }
        return false;
    }
    std::error_code error;
    // Until this step the target is untouched, so any earlier failure leaves the old file in
    // place.
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        if (_Error) {
            *_Error = "cannot replace " + m_FileName + ": " + error.message();
        }
        return false;
    }
    return true;
}

// A key that is present with an empty value gives an empty string, not nullopt.
std::optional<std::string> TIniFile::ReadString(const std::string& _Section, const std::string& _Key) const {
    const char* value = m_State->Ini.GetValue(_Section.c_str(), _Key.c_str(), nullptr);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

std::string TIniFile::ReadString(const std::string& _Section, const std::string& _Key,
                                 const std::string& _Default) const {
    return ReadString(_Section, _Key).value_or(_Default);
}

int TIniFile::ReadInteger(const std::string& _Section, const std::string& _Key, int _Default) const {
    const auto text = ReadString(_Section, _Key);
    if (!text) {
        return _Default;
    }
    const std::string number = Trimmed(*text);
    int value = 0;
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
    const auto* begin = number.data() + (number.starts_with('+') ? 1 : 0);
    const auto* end = number.data() + number.size();
    const auto [next, error] = std::from_chars(begin, end, value);
    // The whole text must be used up and fit an int: "12x", "" and "99999999999" all give the
    // default.
    if (error != std::errc() || next != end || begin == end) {
        return _Default;
    }
    return value;
}

// Changes memory only; the file follows with the next Save.
void TIniFile::WriteString(const std::string& _Section, const std::string& _Key, const std::string& _Value) {
    m_State->Ini.SetValue(_Section.c_str(), _Key.c_str(), _Value.c_str());
}
