#pragma once

#include "common/LanguageFile.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Asking for a constant or text container key that the program does not have.
class ELanguageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that the language scan found by its name and did not register, and why.
struct TSkippedLanguageFile {
    std::filesystem::path Path;
    std::string Reason;
};

// The registered languages and the current one. The built-in Hungarian texts are the default language;
// whatever the current language's file does not translate comes from them. Safe to read from any thread.
class TLanguageManager {
public:
    static constexpr int BuiltinLanguageId = 17418;
    static constexpr int PreselectedLanguageId = 1038;

    TLanguageManager();

    // The id under which the built-in texts are registered; no registered file may have it.
    void SetDefaultLanguageId(int _Id);
    int DefaultLanguageId() const;

    // Registers the files in _Folder whose names match _Mask ('*' and '?', letter case ignored), in name
    // order; returns how many it registered. Unreadable files, files without a valid id and files whose id
    // is already registered are skipped with a warning in the log; so are entries with a matching name
    // that are no regular file, which are never opened (a named pipe would wait for a writer).
    int ScanForLangFiles(const std::filesystem::path& _Folder, std::string_view _Mask = "*.lng",
                         bool _Recursive = false);
    // Every file the scans skipped, in the order met, with the reason.
    std::vector<TSkippedLanguageFile> SkippedFiles() const;

    // The registered languages in registration order, the default one first.
    int LanguageCount() const;
    int LanguageIds(int _Index) const;
    std::string LanguageNames(int _Index) const;

    int LanguageId() const;
    // An id that no registered language has selects the default language.
    void SetLanguageId(int _Id);

    // The current language's text, the built-in one where the file gives none (or an empty one).
    // Names are matched without regard to letter case; an unknown name throws ELanguageError.
    std::string Constant(std::string_view _Name) const;
    std::string Text(std::string_view _Key) const;
    // A window's text, _ControlProperty as "btnConnect.Caption"; nullopt keeps the window's built-in text.
    std::optional<std::string> Translation(std::string_view _WindowClass,
                                           std::string_view _ControlProperty) const;

private:
    struct TLanguage {
        int Id;
        std::string Name;
        TLanguageFile File;
    };

    bool Register(const std::filesystem::path& _Path);
    // Logs the skip and keeps it for SkippedFiles.
    void Skip(const std::filesystem::path& _Path, std::string _Reason);
    // nullopt and the reason in _Reason unless the file can be registered.
    static std::optional<TLanguage> Read(const std::filesystem::path& _Path, std::string& _Reason);
    // Under m_Lock.
    std::optional<std::size_t> IndexOf(int _Id) const;
    std::string Translated(std::string_view _Section, std::string_view _Name,
                           std::string_view _Builtin) const;

    mutable std::shared_mutex m_Lock;   // guards the fields below
    std::vector<TLanguage> m_Languages; // [0] is the default language, with no translations
    std::size_t m_Current = 0;
    std::vector<TSkippedLanguageFile> m_Skipped;
};

// The program's language manager, set up at start.
extern TLanguageManager* g_LanguageManager;

// The current language's text of a constant (the built-in one before the language manager exists);
// an unknown name throws ELanguageError.
std::string LangConstant(std::string_view _Name);
