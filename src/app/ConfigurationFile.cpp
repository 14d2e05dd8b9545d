/*
 * Keeps the program's settings in an INI file in the user's application data folder, with an
 * all-users file of the same name as the source of a first copy. Loading and saving work on a
 * freshly read file each time, so apart from the base name the object holds just the work
 * directory in memory. Saving a value does not create the file: CheckIniFile has to have put one
 * there. A file that cannot be used is renamed by SetDamagedFileAside, after which CheckIniFile
 * can copy the all-users file into the vacant place.
 */
#include "app/ConfigurationFile.h"

#include "common/CommonMethods.h"
#include "common/IniFile.h"
#include "common/Logger.h"
#include "common/PrivateFiles.h"
#include "common/Utf8.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// The error_code overload does not throw: a path that cannot be examined counts as missing, and so
// does a directory.
bool FileExists(const std::string& _FileName) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(_FileName, ignored);
}

// Folds just the ASCII letters, whatever the locale: 'T' is 84, and adding 32 gives 116, 't'. The
// sizes are compared first because std::equal reads as many characters from the second text as the
// first one has.
bool SameText(const std::string& _A, const char* _B) {
    const std::string b = _B;
    return _A.size() == b.size() && std::equal(_A.begin(), _A.end(), b.begin(), [](char _X, char _Y) {
               return (_X >= 'A' && _X <= 'Z' ? char(_X + 32) : _X) ==
                      (_Y >= 'A' && _Y <= 'Z' ? char(_Y + 32) : _Y);
           });
}

} // namespace

TConfigurationFile::TConfigurationFile(std::string _BaseName) : m_BaseName(std::move(_BaseName)) {}

std::string TConfigurationFile::FileName() const {
    return GetAppdataPath() + m_BaseName + ".ini";
}

std::string TConfigurationFile::CommonFileName() const {
    return GetCommonAppdataPath() + m_BaseName + ".ini";
}

bool TConfigurationFile::Exists() const {
    return FileExists(FileName());
}

// Returns the first reason why the file cannot be used, or an empty text when there is none; a
// missing file is no problem. The tests go from the cheap to the thorough, and the status follows
// links, so a link to a regular file passes.
std::string TConfigurationFile::ReadProblem() const {
    const std::string name = FileName();
    std::error_code error;
    const auto status = std::filesystem::status(name, error);
    if (!std::filesystem::exists(status)) {
        return {};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return "the configuration file " + name + " is not a file";
    }
    std::ifstream stream(name, std::ios::binary);
    if (!stream) {
        return "the configuration file " + name + " cannot be opened: " + std::strerror(errno);
    }
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        return "the configuration file " + name + " cannot be read";
    }
    // The INI reader takes any bytes; keys and values of other bytes than UTF-8 would be garbled.
    if (!IsValidUtf8(text)) {
        return "the configuration file " + name + " is not UTF-8 text";
    }
    TIniFile file(name);
    if (!file.Load()) {
        return "the configuration file " + name + " is not an INI file the program can read";
    }
    return {};
}

std::optional<TTextMessage> TConfigurationFile::SetDamagedFileAside() const {
    const std::string problem = ReadProblem();
    if (problem.empty()) {
        return std::nullopt;
    }
    const std::string name = FileName();
    std::string aside = name + ".damaged";
    std::error_code error;
    // Looks for a free name, since a rename may replace an existing file and an earlier damaged
    // copy would be lost: first ".damaged", then ".damaged-2", ".damaged-3" and so on.
    // symlink_status does not follow links, so even a link that leads nowhere counts as taken.
    for (int number = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, error)); ++number) {
        aside = name + ".damaged-" + std::to_string(number);
    }
    std::filesystem::rename(name, aside, error);
    if (error) {
        AppLog(ltError, "SetDamagedFileAside # Failed",
               problem + "; it cannot be renamed " + aside + ": " + error.message());
        // The message names one file here, because the damaged one is still in its place; after a
        // successful rename it names both.
        return TTextMessage{"TXT_CONFIG_DAMAGED_KEPT", {name}};
    }
    AppLog(ltWarning, "SetDamagedFileAside (ConfigurationFile)", problem + "; it is kept as " + aside);
    return TTextMessage{"TXT_CONFIG_DAMAGED", {name, aside}};
}

void TConfigurationFile::CheckIniFile() const {
    const std::string own = FileName();
    const std::string common = CommonFileName();
    // An existing file of the user's is left alone, so the copy happens on a first start or after
    // the file was moved away.
    if (FileExists(own) || !FileExists(common)) {
        return;
    }
    std::error_code error;
    std::filesystem::copy_file(common, own, error);
    if (error) {
        AppLog(ltError, "CheckIniFile # Failed", "Copy of " + common + " failed: " + error.message());
        return;
    }
    // The copy takes the mode of the all-users file, which holds nothing of the user's yet.
    if (!MakePrivate(own)) {
        AppLog(ltError, "CheckIniFile # Failed", "Cannot make " + own + " private.");
    }
}

void TConfigurationFile::SaveSettingValue(const std::string& _Section, const std::string& _Key,
                                          const std::string& _Value) const {
    TIniFile file(FileName());
    if (!Exists()) {
        return;
    }
    // Checked before loading, so that a file with a problem is not overwritten by the Save below
    // and its contents stay for the user to rescue.
    if (const std::string problem = ReadProblem(); !problem.empty()) {
        AppLog(ltError, "SaveSettingValue # Failed", problem + "; it is left as it is");
        return;
    }
    std::string error;
    if (!file.Load(&error)) {
        AppLog(ltError, "SaveSettingValue # Failed", error);
        return;
    }
    file.WriteString(_Section, _Key, _Value);
    if (!file.Save(&error)) {
        AppLog(ltError, "SaveSettingValue # Failed", error);
    }
}

// False means that there is no file or it could not be loaded, and _Value then keeps what the
// caller put in it. True does not say that the key was there, as the default is handed to the
// reader.
bool TConfigurationFile::LoadSettingValue(const std::string& _Section, const std::string& _Key,
                                          std::string& _Value, const std::string& _Default) const {
    TIniFile file(FileName());
    if (!Exists()) {
        return false;
    }
    std::string error;
    if (!file.Load(&error)) {
        AppLog(ltError, "LoadSettingValue # Failed", error);
        return false;
    }
    _Value = file.ReadString(_Section, _Key, _Default);
    return true;
}

// Accepts exactly four whole numbers with single commas between them: "10,20,800,600" gives left
// 10, top 20, width 800 and height 600. "10,20,800" fails for want of a comma, and "10,
// 20,800,600" because from_chars does not skip blanks.
std::optional<TWindowPlacement> TConfigurationFile::LoadWindowPlacement() const {
    std::string text;
    if (!LoadSettingValue("UI", "Window", text, "")) {
        return std::nullopt;
    }
    std::array<int, 4> numbers{};
    const char* next = text.data();
    const char* const end = text.data() + text.size();
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (next == end || *next != ',') {
                return std::nullopt;
            }
            ++next;
        }
        const auto [after, error] = std::from_chars(next, end, numbers[i]);
        if (error != std::errc()) {
            return std::nullopt;
        }
        next = after;
    }
    // Text after the fourth number spoils the whole value. Left and top may be negative, but a
    // window needs a positive width and height.
    if (next != end || numbers[2] <= 0 || numbers[3] <= 0) {
        return std::nullopt;
    }
    std::string maximized;
    // The result can be ignored: if this load fails, the text stays empty and the window counts as
    // not maximized.
    LoadSettingValue("UI", "Maximized", maximized, "False");
    return TWindowPlacement{numbers[0], numbers[1], numbers[2], numbers[3], SameText(maximized, "True")};
}

// Writes the numbers in the order and form that LoadWindowPlacement reads. The two values are
// saved one after the other, each with its own load and save of the file, so one may succeed
// without the other.
void TConfigurationFile::SaveWindowPlacement(const TWindowPlacement& _Placement) const {
    SaveSettingValue("UI", "Window",
                     std::to_string(_Placement.Left) + "," + std::to_string(_Placement.Top) + "," +
                         std::to_string(_Placement.Width) + "," + std::to_string(_Placement.Height));
    SaveSettingValue("UI", "Maximized", _Placement.Maximized ? "True" : "False");
}

void TConfigurationFile::LoadWorkDirectory() {
    m_WorkDirectory = GetAppdataPath();
    // The member is both target and default. That works because it is assigned after the reader
    // has been given the default; when the load fails, it keeps the application data folder set
    // above.
    LoadSettingValue("Common", "Work.Directory", m_WorkDirectory, m_WorkDirectory);
}

void TConfigurationFile::SetWorkDirectory(const std::string& _Folder) {
    // Set before saving, so the new folder holds for this run even when it cannot be written to
    // the file.
    m_WorkDirectory = _Folder;
    SaveSettingValue("Common", "Work.Directory", _Folder);
}
