#include "common/CommonMethods.h"

#include "common/PrivateFiles.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

constexpr const char* ProductFolder = "ORVA/Brenlo BASE/";

std::string EnvironmentValue(const char* _Name) {
    const char* value = std::getenv(_Name);
    return value ? std::string(value) : std::string();
}

// An empty folder stays empty, since a separator alone would name the root folder.
std::string WithSeparator(std::string _Folder) {
    if (!_Folder.empty() && _Folder.back() != '/' && _Folder.back() != '\\') {
        _Folder += '/';
    }
    return _Folder;
}

#ifndef _WIN32
std::string HomeFolder() {
    // The account database is asked only when the variable is unset or empty.
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid())) {
            home = entry->pw_dir;
        }
    }
    return home;
}
#endif

std::string PerUserBaseFolder() {
#ifdef _WIN32
    return EnvironmentValue("LOCALAPPDATA");
#else
    const std::string dataHome = EnvironmentValue("XDG_DATA_HOME");
    return dataHome.empty() ? WithSeparator(HomeFolder()) + ".local/share" : dataHome;
#endif
}

std::string ProductFolderBelow(const std::string& _Base) {
    return WithSeparator(_Base) + ProductFolder;
}

bool IsFolder(const std::filesystem::path& _Path) {
    std::error_code ignored;
    return std::filesystem::is_directory(_Path, ignored);
}

// Without XDG_CONFIG_DIRS, a program installed under a prefix other than /usr (or run from its build
// folder, which holds the seed in the same place) reads its own prefix's etc/xdg before /etc/xdg.
std::string CommonBaseFolder() {
#ifdef _WIN32
    return EnvironmentValue("ProgramData");
#else
    const std::string dirs = EnvironmentValue("XDG_CONFIG_DIRS");
    const std::string first = dirs.substr(0, dirs.find(':'));
    if (!first.empty()) {
        return first;
    }
    const std::string executableFolder = GetExecutableFolder();
    const std::string own =
        (std::filesystem::path(executableFolder) / ".." / "etc" / "xdg").lexically_normal().string();
    return !executableFolder.empty() && IsFolder(ProductFolderBelow(own)) ? own : "/etc/xdg";
#endif
}

} // namespace

// A folder that cannot be created is not an error here: the file operations that use it fail later
// and are handled where they happen.
std::string GetAppdataPath() {
    const std::string folder = ProductFolderBelow(PerUserBaseFolder());
    CreatePrivateFolders(folder);
    return folder;
}

std::string GetCommonAppdataPath() {
    const std::string folder = ProductFolderBelow(CommonBaseFolder());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string GetFileVersion(const std::string& _FileName) {
    return _FileName.empty() ? REMOTER_VERSION : "";
}

int PosOf(std::string_view _SubText, std::string_view _Text) {
    if (_SubText.empty() || _Text.empty() || _SubText.size() > _Text.size()) {
        return 0;
    }
    const auto position = _Text.find(_SubText);
    // find counts from 0, so a match at the very start gives 1 and stays distinct from the 0 for
    // no match.
    return position == std::string_view::npos ? 0 : static_cast<int>(position) + 1;
}

namespace {

// Reads a quoted piece starting at _Text[_Position] (the opening quote); an unterminated quote runs to
// the end of the text. Leaves _Position after the closing quote.
std::string QuotedPiece(std::string_view _Text, std::size_t& _Position) {
    std::string piece;
    ++_Position;
    while (_Position < _Text.size()) {
        // Reading also steps on, so the test for a doubled quote looks at the character after c:
        // "a""b" is read as a"b.
        const char c = _Text[_Position++];
        if (c != '"') {
            piece += c;
        } else if (_Position < _Text.size() && _Text[_Position] == '"') {
            piece += '"';
            ++_Position;
        } else {
            break;
        }
    }
    return piece;
}

} // namespace

// _List is cleared first, so _Text must not point into one of its strings. With a comma as
// delimiter, a,"b,c", gives a, then b,c and then an empty piece; an empty text gives no pieces.
void Split(char _Delimiter, std::string_view _Text, std::vector<std::string>& _List) {
    _List.clear();
    std::size_t position = 0;
    while (position < _Text.size()) {
        if (_Text[position] == '"') {
            _List.push_back(QuotedPiece(_Text, position));
        } else {
            const auto end = std::min(_Text.find(_Delimiter, position), _Text.size());
            _List.emplace_back(_Text.substr(position, end - position));
            position = end;
        }
        // Both branches stop on the delimiter and it is stepped over only here, so two in a row
        // give an empty piece between them.
        if (position < _Text.size() && _Text[position] == _Delimiter) {
            ++position;
            // The loop ends after this delimiter, so the empty piece behind it has to be added
            // now.
            if (position == _Text.size()) {
                _List.emplace_back();
            }
        }
    }
}

std::string GetExecutablePath() {
#ifdef _WIN32
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
#else
    std::error_code error;
    // On Linux this link leads to the running binary.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
#endif
}

std::string GetExecutableFolder() {
    return WithSeparator(std::filesystem::path(GetExecutablePath()).parent_path().string());
}

std::string GetExecutableBaseName() {
    // stem drops only the last extension: tool.1.exe gives tool.1.
    return std::filesystem::path(GetExecutablePath()).stem().string();
}

std::string GetInstallationPrefix() {
    const std::filesystem::path folder = GetExecutableFolder();
    const std::filesystem::path prefix = (folder / "..").lexically_normal();
    if (folder.empty() || IsFolder(folder / "Localization") ||
        !IsFolder(prefix / "share" / "remoter" / "Localization")) {
        return {};
    }
    std::string text = prefix.string();
    if (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    }
    return text;
}

std::string GetUdevRuleName() {
    const std::string prefix = GetInstallationPrefix();
    return prefix.empty() ? "packaging/udev/70-remoter.rules" : prefix + "/lib/udev/rules.d/70-remoter.rules";
}

std::string GetReadmeName() {
    const std::string prefix = GetInstallationPrefix();
    return prefix.empty() ? "the README" : prefix + "/share/doc/remoter/README";
}
