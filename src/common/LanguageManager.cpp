#include "common/LanguageManager.h"

#include "common/BuiltinTexts.h"
#include "common/Logger.h"

#include <algorithm>
#include <mutex>
#include <system_error>

TLanguageManager* g_LanguageManager = nullptr;

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Sender = "ScanForLangFiles (LanguageManager)";
constexpr std::string_view BuiltinLanguageName = "Magyar";
// A file that is not a language file at all can have thousands of malformed lines.
constexpr std::size_t SkippedLinesLogged = 10;

// In C++20 u8string yields char8_t; copying it unit by unit gives the same UTF-8 bytes as a plain
// string.
std::string PathText(const fs::path& _Path) {
    const auto text = _Path.u8string();
    return {text.begin(), text.end()};
}

void Warn(const fs::path& _Path, std::string_view _Problem) {
    AppLog(ltWarning, Sender, PathText(_Path) + ": " + std::string(_Problem));
}

std::string SkippedLinesText(const std::vector<std::size_t>& _Lines) {
    std::string text = "malformed lines skipped:";
    for (std::size_t i = 0; i < _Lines.size() && i < SkippedLinesLogged; ++i)
        text += " " + std::to_string(_Lines[i]);
    if (_Lines.size() > SkippedLinesLogged)
        text += " and " + std::to_string(_Lines.size() - SkippedLinesLogged) + " more";
    return text;
}

// '*' stands for any run of characters, '?' for any one.
bool MatchesMask(std::string_view _Name, std::string_view _Mask) {
    std::size_t name = 0, mask = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (name < _Name.size()) {
        if (mask < _Mask.size() && (_Mask[mask] == '?' || _Mask[mask] == _Name[name])) {
            ++name;
            ++mask;
        } else if (mask < _Mask.size() && _Mask[mask] == '*') {
            // The place of the star and of the text it may swallow is kept for the retry below.
            // With "ab.lng" and "*.lng" the star first takes nothing, then "a", then "ab", after
            // which ".lng" matches. Only the last star needs retrying, because the shortest fit
            // for the earlier ones leaves the most text for the rest.
            starMask = mask++;
            starName = name;
        } else if (starMask != std::string_view::npos) {
            // Let the last '*' swallow one more character and try again.
            mask = starMask + 1;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (mask < _Mask.size() && _Mask[mask] == '*')
        ++mask;
    return mask == _Mask.size();
}

// Every entry whose name matches, folders of a recursive scan apart: a folder of a plain scan, a pipe or
// a device named as a language file is one the user meant to be read, and is reported as skipped.
template <class TIterator>
void CollectMatching(TIterator _Iterator, std::string_view _FoldedMask, bool _Recursive,
                     std::vector<fs::path>& _Files) {
    std::error_code error;
    while (_Iterator != TIterator()) {
        const auto name = TLanguageFile::FoldCase(PathText(_Iterator->path().filename()));
        if (MatchesMask(name, _FoldedMask) && !(_Recursive && _Iterator->is_directory(error)))
            _Files.push_back(_Iterator->path());
        if (_Iterator.increment(error); error)
            break;
    }
}

std::vector<fs::path> MatchingFiles(const fs::path& _Folder, std::string_view _Mask, bool _Recursive) {
    const auto mask = TLanguageFile::FoldCase(_Mask);
    std::vector<fs::path> files;
    std::error_code error;
    if (_Recursive)
        CollectMatching(
            fs::recursive_directory_iterator(_Folder, fs::directory_options::skip_permission_denied, error),
            mask, true, files);
    else
        CollectMatching(fs::directory_iterator(_Folder, error), mask, false, files);
    if (error)
        Warn(_Folder, "the language folder cannot be read: " + error.message());
    std::ranges::sort(files);
    return files;
}

} // namespace

TLanguageManager::TLanguageManager() {
    m_Languages.push_back({BuiltinLanguageId, std::string(BuiltinLanguageName), TLanguageFile()});
}

void TLanguageManager::SetDefaultLanguageId(int _Id) {
    std::unique_lock lock(m_Lock);
    // An unknown id and the default entry's own id both come out as 0 and are accepted; indexes
    // from 1 up belong to files.
    if (IndexOf(_Id).value_or(0) != 0)
        throw ELanguageError("Language id " + std::to_string(_Id) + " belongs to a language file");
    m_Languages.front().Id = _Id;
}

int TLanguageManager::DefaultLanguageId() const {
    std::shared_lock lock(m_Lock);
    return m_Languages.front().Id;
}

int TLanguageManager::ScanForLangFiles(const std::filesystem::path& _Folder, std::string_view _Mask,
                                       bool _Recursive) {
    int registered = 0;
    for (const auto& path : MatchingFiles(_Folder, _Mask, _Recursive))
        registered += Register(path) ? 1 : 0;
    return registered;
}

int TLanguageManager::LanguageCount() const {
    std::shared_lock lock(m_Lock);
    return static_cast<int>(m_Languages.size());
}

int TLanguageManager::LanguageIds(int _Index) const {
    std::shared_lock lock(m_Lock);
    // A negative index becomes a huge unsigned one, so at() throws std::out_of_range for it as
    // well.
    return m_Languages.at(static_cast<std::size_t>(_Index)).Id;
}

std::string TLanguageManager::LanguageNames(int _Index) const {
    std::shared_lock lock(m_Lock);
    return m_Languages.at(static_cast<std::size_t>(_Index)).Name;
}

int TLanguageManager::LanguageId() const {
    std::shared_lock lock(m_Lock);
    return m_Languages[m_Current].Id;
}

void TLanguageManager::SetLanguageId(int _Id) {
    std::unique_lock lock(m_Lock);
    m_Current = IndexOf(_Id).value_or(0);
}

std::string TLanguageManager::Constant(std::string_view _Name) const {
    const auto builtin = TBuiltinTexts::Constant(_Name);
    if (!builtin)
        throw ELanguageError("Constant \"" + std::string(_Name) + "\" not found");
    return Translated(TLanguageFile::ConstantsSection, _Name, *builtin);
}

std::string TLanguageManager::Text(std::string_view _Key) const {
    const auto builtin = TBuiltinTexts::Text(_Key);
    if (!builtin)
        throw ELanguageError("Text container key \"" + std::string(_Key) + "\" not found");
    return Translated(TLanguageFile::TextContainerSection, _Key, *builtin);
}

std::optional<std::string> TLanguageManager::Translation(std::string_view _WindowClass,
                                                         std::string_view _ControlProperty) const {
    std::shared_lock lock(m_Lock);
    const auto text = m_Languages[m_Current].File.Value(_WindowClass, _ControlProperty);
    if (!text || text->empty())
        return std::nullopt;
    return std::string(*text);
}

std::vector<TSkippedLanguageFile> TLanguageManager::SkippedFiles() const {
    std::shared_lock lock(m_Lock);
    return m_Skipped;
}

void TLanguageManager::Skip(const std::filesystem::path& _Path, std::string _Reason) {
    Warn(_Path, _Reason + ", file skipped");
    std::unique_lock lock(m_Lock);
    m_Skipped.push_back({_Path, std::move(_Reason)});
}

bool TLanguageManager::Register(const std::filesystem::path& _Path) {
    std::string reason;
    auto language = Read(_Path, reason);
    if (!language) {
        Skip(_Path, reason);
        return false;
    }
    const int id = language->Id;
    {
        std::unique_lock lock(m_Lock);
        if (!IndexOf(id)) {
            m_Languages.push_back(std::move(*language));
            return true;
        }
    }
    Skip(_Path, id == DefaultLanguageId()
                    ? "language id " + std::to_string(id) + " is the built-in language's"
                    : "language id " + std::to_string(id) + " is already registered");
    return false;
}

std::optional<TLanguageManager::TLanguage> TLanguageManager::Read(const std::filesystem::path& _Path,
                                                                  std::string& _Reason) {
    std::error_code error;
    if (!fs::is_regular_file(_Path, error)) {
        _Reason = "not a regular file";
        return std::nullopt;
    }
    auto file = TLanguageFile::Load(_Path);
    if (!file) {
        _Reason = "cannot be read";
        return std::nullopt;
    }
    if (!file->SkippedLines().empty())
        Warn(_Path, SkippedLinesText(file->SkippedLines()));
    const auto id = file->Id();
    if (!id) {
        _Reason = "no valid ID in [Language]";
        return std::nullopt;
    }
    auto name = file->Name();
    if (name.empty())
        name = PathText(_Path.stem());
    return TLanguage{*id, std::move(name), std::move(*file)};
}

// Takes no lock itself: the callers hold m_Lock, and a thread must not lock a std::shared_mutex it
// already holds.
std::optional<std::size_t> TLanguageManager::IndexOf(int _Id) const {
    const auto found = std::ranges::find(m_Languages, _Id, &TLanguage::Id);
    if (found == m_Languages.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - m_Languages.begin());
}

std::string TLanguageManager::Translated(std::string_view _Section, std::string_view _Name,
                                         std::string_view _Builtin) const {
    std::shared_lock lock(m_Lock);
    const auto text = m_Languages[m_Current].File.Value(_Section, _Name);
    // The view of a translation points into the language entry, so the text is copied while the
    // lock is still held.
    return std::string(text && !text->empty() ? *text : _Builtin);
}

std::string LangConstant(std::string_view _Name) {
    if (const TLanguageManager* manager = g_LanguageManager) {
        return manager->Constant(_Name);
    }
    if (const auto builtin = TBuiltinTexts::Constant(_Name)) {
        return std::string(*builtin);
    }
    throw ELanguageError("Constant \"" + std::string(_Name) + "\" not found");
}
