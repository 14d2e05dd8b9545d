#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One language file: UTF-8 text, INI-like. "[Section]" headers, "key=value" lines split at the first '=',
// ';' or '#' comment lines. Section and key names are matched without regard to ASCII letter case; blanks
// around keys and values are trimmed; values know the escapes \n, \t and \\. A line that fits none of these
// (or is not valid UTF-8, or precedes every section) is skipped and its number kept.
class TLanguageFile {
public:
    static constexpr std::string_view LanguageSection = "Language";
    static constexpr std::string_view ConstantsSection = "Constants";
    static constexpr std::string_view TextContainerSection = "TextContainer";

    static TLanguageFile Parse(std::string_view _Text);
    // nullopt when the file cannot be read.
    static std::optional<TLanguageFile> Load(const std::filesystem::path& _Path);

    // [Language] ID when it is a positive decimal number.
    std::optional<int> Id() const;
    // [Language] Name, empty when missing.
    std::string Name() const;
    // The value of a key in any section, including sections the program does not know.
    std::optional<std::string_view> Value(std::string_view _Section, std::string_view _Key) const;
    // 1-based numbers of the lines the parser skipped, in ascending order.
    const std::vector<std::size_t>& SkippedLines() const { return m_SkippedLines; }

    // ASCII lower case, the form in which names are compared.
    static std::string FoldCase(std::string_view _Text);

private:
    using TSection = std::map<std::string, std::string, std::less<>>;

    // _Section is the section that the lines read so far have opened, nullptr before the first one or
    // after a malformed header.
    void ParseLine(std::string_view _Line, std::size_t _LineNumber, TSection*& _Section);
    TSection* ParseHeader(std::string_view _Line);
    static bool ParseEntry(std::string_view _Line, TSection& _Section);

    std::map<std::string, TSection, std::less<>> m_Sections;
    std::vector<std::size_t> m_SkippedLines;
};
