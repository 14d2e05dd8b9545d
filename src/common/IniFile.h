#pragma once

#include <memory>
#include <optional>
#include <string>

// One INI file (sections in brackets, key=value lines), read whole into memory. Section and key
// names are compared without regard to letter case; values are UTF-8 text.
class TIniFile {
public:
    explicit TIniFile(std::string _FileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // Reads the file. On failure the contents stay empty and _Error (when given) says why.
    bool Load(std::string* _Error = nullptr);
    // Writes the contents to a temporary file beside the target and renames it into place.
    bool Save(std::string* _Error = nullptr) const;

    std::optional<std::string> ReadString(const std::string& _Section, const std::string& _Key) const;
    std::string ReadString(const std::string& _Section, const std::string& _Key,
                           const std::string& _Default) const;
    // The value as a decimal integer; _Default when the key is missing or its value is not a number.
    int ReadInteger(const std::string& _Section, const std::string& _Key, int _Default) const;
    void WriteString(const std::string& _Section, const std::string& _Key, const std::string& _Value);

    const std::string& FileName() const { return m_FileName; }

private:
    std::string m_FileName;
    struct TState;
    std::unique_ptr<TState> m_State;
};
