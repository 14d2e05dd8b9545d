/*
 * Reads a language file of bracketed sections and key=value lines into a two-level lookup of
 * texts. Parsing goes line by line, with the current section carried from one line to the next,
 * and a malformed line does not stop it: its number is recorded and reading goes on. Section names
 * and keys are folded to lower case both when stored and when looked up, and the two sides must
 * keep using the same folding. The file's ID and name are ordinary entries read through that same
 * lookup.
 */
#include "common/LanguageFile.h"

#include "common/Utf8.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace {

constexpr std::string_view Blanks = " \t";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view _Text) {
    const auto first = _Text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return _Text.substr(first, _Text.find_last_not_of(Blanks) - first + 1);
}

// The character that a backslash and _Code stand for, 0 when the pair is no escape.
char Escaped(char _Code) {
    switch (_Code) {
    case 'n':
        return '\n';
    case 't':
        return '\t';
    case '\\':
        return '\\';
    default:
        return 0;
    }
}

// An unknown escape and a trailing backslash stay as written.
std::string Unescape(std::string_view _Value) {
    std::string result;
    result.reserve(_Value.size());
    for (std::size_t i = 0; i < _Value.size(); ++i) {
        // A backslash at the very end has no code after it and is copied as it stands.
        const char escaped = _Value[i] == '\\' && i + 1 < _Value.size() ? Escaped(_Value[i + 1]) : 0;
        // Skipping the code character keeps it from being read again: two backslashes followed by
        // n give one backslash and an n, not a line break.
        if (escaped != 0)
            ++i;
        result += escaped != 0 ? escaped : _Value[i];
    }
    return result;
}

} // namespace

TLanguageFile TLanguageFile::Parse(std::string_view _Text) {
    // Left in place, the mark would hide the opening bracket of a header on the first line.
    if (_Text.starts_with(ByteOrderMark))
        _Text.remove_prefix(ByteOrderMark.size());
    TLanguageFile file;
    TSection* section = nullptr;
    // The exit is at the bottom so that a last line without a line break is parsed too. A text
    // ending in a break yields one more, empty line, which ParseLine ignores.
    for (std::size_t lineNumber = 1;; ++lineNumber) {
        const auto end = _Text.find('\n');
        auto line = _Text.substr(0, end);
        // Trim removes only spaces and tabs, so a carriage return would stay in the value or hide
        // a header's closing bracket.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        file.ParseLine(line, lineNumber, section);
        if (end == std::string_view::npos)
            break;
        _Text.remove_prefix(end + 1);
    }
    return file;
}

// Returns nullopt only when the file cannot be opened or read; bad lines still give a result.
std::optional<TLanguageFile> TLanguageFile::Load(const std::filesystem::path& _Path) {
    std::ifstream stream(_Path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad())
        return std::nullopt;
    return Parse(text);
}

void TLanguageFile::ParseLine(std::string_view _Line, std::size_t _LineNumber, TSection*& _Section) {
    const auto line = Trim(_Line);
    if (line.empty() || line.front() == ';' || line.front() == '#')
        return;
    bool parsed = false;
    if (line.front() == '[') {
        // A bad header clears the current section, so the entries below it are skipped as well
        // instead of landing in the section before.
        _Section = IsValidUtf8(line) ? ParseHeader(line) : nullptr;
        parsed = _Section != nullptr;
    } else {
        parsed = _Section != nullptr && IsValidUtf8(line) && ParseEntry(line, *_Section);
    }
    if (!parsed)
        m_SkippedLines.push_back(_LineNumber);
}

TLanguageFile::TSection* TLanguageFile::ParseHeader(std::string_view _Line) {
    if (_Line.size() < 2 || _Line.back() != ']')
        return nullptr;
    const auto name = Trim(_Line.substr(1, _Line.size() - 2));
    if (name.empty())
        return nullptr;
    // A repeated header finds the existing section and goes on filling it.
    return &m_Sections[FoldCase(name)];
}

bool TLanguageFile::ParseEntry(std::string_view _Line, TSection& _Section) {
    // Only the first equals sign separates: a=b=c gives key a and value b=c.
    const auto separator = _Line.find('=');
    if (separator == std::string_view::npos)
        return false;
    const auto key = Trim(_Line.substr(0, separator));
    if (key.empty())
        return false;
    // Trimming comes before unescaping, so a tab written as \t at the edge of a value is kept. A
    // repeated key takes the later value.
    _Section.insert_or_assign(FoldCase(key), Unescape(Trim(_Line.substr(separator + 1))));
    return true;
}

std::optional<int> TLanguageFile::Id() const {
    const auto value = Value(LanguageSection, "ID");
    if (!value)
        return std::nullopt;
    const char* const end = value->data() + value->size();
    int id = 0;
    const auto [stop, error] = std::from_chars(value->data(), end, id);
    // The whole value must be a positive number: "12" is accepted, while "0", "-3" and "12a" give
    // nullopt.
    if (error != std::errc{} || stop != end || id <= 0)
        return std::nullopt;
    return id;
}

std::string TLanguageFile::Name() const {
    return std::string(Value(LanguageSection, "Name").value_or(""));
}

// The returned view points into this object's storage and must not outlive it.
std::optional<std::string_view> TLanguageFile::Value(std::string_view _Section, std::string_view _Key) const {
    const auto section = m_Sections.find(FoldCase(_Section));
    if (section == m_Sections.end())
        return std::nullopt;
    const auto entry = section->second.find(FoldCase(_Key));
    if (entry == section->second.end())
        return std::nullopt;
    return entry->second;
}

// Folds ASCII letters only; the bytes of other UTF-8 characters pass unchanged, so Á and á remain
// different.
std::string TLanguageFile::FoldCase(std::string_view _Text) {
    std::string folded(_Text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}
