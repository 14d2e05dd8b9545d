#pragma once

#include "common/TextMessage.h"

#include <optional>
#include <string>

// Where the main window was when it closed: its normal (not maximised) rectangle in logical pixels of
// the desktop, and whether it was maximised.
struct TWindowPlacement {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;

    bool operator==(const TWindowPlacement&) const = default;
};

// The program's INI file in the per-user data folder, named after the executable. It is looked up
// afresh on every access and never created from scratch: it exists only when an installer seeded it
// (CheckIniFile copies the all-users file) or the user put it there. Without it, reads give the caller's
// value and writes do nothing.
class TConfigurationFile {
public:
    explicit TConfigurationFile(std::string _BaseName);

    std::string FileName() const;
    std::string CommonFileName() const;
    bool Exists() const;
    // Why the file that is there cannot be read (not a file, not readable, not an INI file); empty when
    // it can be, or when there is none.
    std::string ReadProblem() const;

    // Moves a file that is there but cannot be read (ReadProblem) out of the way, to its name followed by
    // ".damaged" (and a number when an earlier one is there), so that the program starts with its
    // defaults and never writes over it. The message that says so (TXT_CONFIG_DAMAGED), none when the
    // file is readable or missing; when it cannot be moved, TXT_CONFIG_DAMAGED_KEPT, and it stays.
    std::optional<TTextMessage> SetDamagedFileAside() const;
    // Copies the all-users file to the per-user name when only the former exists.
    void CheckIniFile() const;
    // Writes nothing into a file that cannot be read (ReadProblem), which would be lost.
    void SaveSettingValue(const std::string& _Section, const std::string& _Key,
                          const std::string& _Value) const;
    // Stores the value (or _Default when the key is missing) in _Value and returns true when the file
    // exists; leaves _Value as the caller set it otherwise.
    bool LoadSettingValue(const std::string& _Section, const std::string& _Key, std::string& _Value,
                          const std::string& _Default) const;

    // UI/Window ("left,top,width,height") and UI/Maximized; nothing when the file or the key is missing
    // or the value is not four whole numbers with a positive size.
    std::optional<TWindowPlacement> LoadWindowPlacement() const;
    void SaveWindowPlacement(const TWindowPlacement& _Placement) const;

    // The folder in which file dialogs open: Common/Work.Directory, the per-user data folder by default.
    void LoadWorkDirectory();
    void SetWorkDirectory(const std::string& _Folder);
    const std::string& WorkDirectory() const { return m_WorkDirectory; }

private:
    std::string m_BaseName;
    std::string m_WorkDirectory;
};
