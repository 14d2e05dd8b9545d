#include "storage/CsvRecords.h"

#include "storage/StorageText.h"

namespace {

constexpr char Quote = '"';

bool IsSeparator(char _C) {
    return _C == ';' || _C == ',' || _C == '\t';
}

bool IsLineEnd(char _C) {
    return _C == '\r' || _C == '\n';
}

// Walks the text record by record, counting its physical lines.
class TCsvReader {
public:
    explicit TCsvReader(std::string_view _Text) : m_Text(_Text) {}

    bool AtEnd() const { return m_Position >= m_Text.size(); }
    TCsvRecord Next();

private:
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
};

void TCsvReader::TakeLineEnd(std::string& _Field) {
    const bool crLf = m_Text.substr(m_Position, 2) == "\r\n";
    _Field.append(m_Text.substr(m_Position, crLf ? 2 : 1));
    m_Position += crLf ? 2 : 1;
    ++m_Line;
}

bool TCsvReader::TakeQuoted(std::string& _Field) {
    while (!AtEnd()) {
        const char c = m_Text[m_Position];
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
    while (!AtEnd() && !IsSeparator(m_Text[m_Position]) && !IsLineEnd(m_Text[m_Position])) {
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

TCsvRecord TCsvReader::Next() {
    TCsvRecord record{m_Line, {}, {}};
    for (;;) {
        std::string field;
        if (!AtEnd() && m_Text[m_Position] == Quote) {
            ++m_Position;
            if (!TakeQuoted(field)) {
                return Refused(std::move(record), StorageMessage(stLineCsvUnclosed));
            }
            if (!AtEnd() && !At(IsSeparator) && !At(IsLineEnd)) {
                return Refused(std::move(record), StorageMessage(stLineCsvAfterQuote));
            }
        } else {
            TakeUnquoted(field);
        }
        record.Fields.push_back(std::move(field));
        if (At(IsSeparator)) {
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
        records.push_back(reader.Next());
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
