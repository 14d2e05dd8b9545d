#include "storage/CsvRecords.h"

#include "storage/StorageText.h"

namespace {

constexpr char Quote = '"';

bool IsLineEnd(char _C) {
    return _C == '\r' || _C == '\n';
}

// Walks the text record by record, counting its physical lines.
class TCsvReader {
public:
    explicit TCsvReader(std::string_view _Text) : m_Text(_Text) {}

    bool AtEnd() const { return m_Position >= m_Text.size(); }
    TCsvRecord Next(TCsvSeparators _Separators);
    // Reads the next record both ways and goes on after the reading _Choose takes.
    TCsvRecord Next(const TCsvChoice& _Choose);

private:
    bool IsSeparator(char _C) const {
        return _C == ';' || (m_Separators == csAny && (_C == ',' || _C == '\t'));
    }
    bool AtSeparator() const { return !AtEnd() && IsSeparator(m_Text[m_Position]); }
    bool At(bool (*_Is)(char)) const { return !AtEnd() && _Is(m_Text[m_Position]); }
    // Takes a CR LF, LF or CR, appending it to _Field.
    void TakeLineEnd(std::string& _Field);
    // After the opening quote; false when the text ends before the closing one.
    bool TakeQuoted(std::string& _Field);
    void TakeUnquoted(std::string& _Field);
    TCsvRecord Refused(TCsvRecord _Record, TTextMessage _Error);

    std::string_view m_Text;
    std::size_t m_Position = 0;
    std::size_t m_Line = 1;
    TCsvSeparators m_Separators = csAny;
};

void TCsvReader::TakeLineEnd(std::string& _Field) {
    const bool crLf = m_Text.substr(m_Position, 2) == "\r\n";
    _Field.append(m_Text.substr(m_Position, crLf ? 2 : 1));
    m_Position += crLf ? 2 : 1;
    // Line ends inside quotes count too, which keeps the Line of later records equal to the
    // physical line.
    ++m_Line;
}

bool TCsvReader::TakeQuoted(std::string& _Field) {
    while (!AtEnd()) {
        const char c = m_Text[m_Position];
        // The pair has to be tested before the single quote, or the first half of a doubled quote
        // would close the field: "a""b" reads as a"b.
        if (c == Quote && m_Text.substr(m_Position, 2) == "\"\"") {
            _Field += Quote;
            m_Position += 2;
        } else if (c == Quote) {
            ++m_Position;
            return true;
        } else if (IsLineEnd(c)) {
            TakeLineEnd(_Field);
        } else {
            _Field += c;
            ++m_Position;
        }
    }
    return false;
}

void TCsvReader::TakeUnquoted(std::string& _Field) {
    while (!AtEnd() && !AtSeparator() && !IsLineEnd(m_Text[m_Position])) {
        _Field += m_Text[m_Position++];
    }
}

// Passes over the rest of the physical line.
TCsvRecord TCsvReader::Refused(TCsvRecord _Record, TTextMessage _Error) {
    while (!AtEnd() && !At(IsLineEnd)) {
        ++m_Position;
    }
    if (!AtEnd()) {
        std::string lineEnd;
        TakeLineEnd(lineEnd);
    }
    _Record.Fields.clear();
    _Record.Error = std::move(_Error);
    return _Record;
}

TCsvRecord TCsvReader::Next(const TCsvChoice& _Choose) {
    const std::size_t position = m_Position;
    const std::size_t line = m_Line;
    TCsvRecord bySemicolon = Next(csSemicolon);
    const std::size_t semicolonEnd = m_Position;
    const std::size_t semicolonLine = m_Line;
    m_Position = position;
    m_Line = line;
    TCsvRecord byAny = Next(csAny);
    if (_Choose(bySemicolon, byAny) == csAny) {
        return byAny;
    }
    m_Position = semicolonEnd;
    m_Line = semicolonLine;
    return bySemicolon;
}

TCsvRecord TCsvReader::Next(TCsvSeparators _Separators) {
    m_Separators = _Separators;
    TCsvRecord record{m_Line, {}, {}};
    for (;;) {
        std::string field;
        if (!AtEnd() && m_Text[m_Position] == Quote) {
            ++m_Position;
            if (!TakeQuoted(field)) {
                return Refused(std::move(record), StorageMessage(stLineCsvUnclosed));
            }
            if (!AtEnd() && !AtSeparator() && !At(IsLineEnd)) {
                return Refused(std::move(record), StorageMessage(stLineCsvAfterQuote));
            }
        } else {
            TakeUnquoted(field);
        }
        record.Fields.push_back(std::move(field));
        if (AtSeparator()) {
            ++m_Position;
            continue;
        }
        if (At(IsLineEnd)) {
            std::string lineEnd;
            TakeLineEnd(lineEnd);
        }
        return record;
    }
}

} // namespace

std::vector<TCsvRecord> CsvRecords(std::string_view _Text) {
    std::vector<TCsvRecord> records;
    TCsvReader reader(_Text);
    while (!reader.AtEnd()) {
        records.push_back(reader.Next(csAny));
    }
    return records;
}

std::vector<TCsvRecord> CsvRecords(std::string_view _Text, const TCsvChoice& _Choose) {
    std::vector<TCsvRecord> records;
    TCsvReader reader(_Text);
    while (!reader.AtEnd()) {
        records.push_back(reader.Next(_Choose));
    }
    return records;
}

std::string CsvField(std::string_view _Text) {
    if (_Text.find_first_of(";,\t\"\r\n") == std::string_view::npos) {
        return std::string(_Text);
    }
    std::string field(1, Quote);
    for (const char c : _Text) {
        field.append(c == Quote ? 2 : 1, c);
    }
    return field + Quote;
}
