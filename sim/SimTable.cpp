/*
 * Keeps a table's rows in memory and carries out parsed requests on them. Answer checks the field
 * names of filter and record first, and the private steps then look columns up without checking
 * again. Count, Select, Modify and Delete all get their rows from Reached. Each row holds one
 * value per column, which Add sets up and the column lookups rely on.
 */
#include "sim/SimTable.h"

#include <algorithm>

TSimTable::TSimTable(std::vector<std::string> _Columns, std::size_t _Capacity)
    : m_Columns(std::move(_Columns)), m_Capacity(_Capacity) {}

std::optional<std::string> TSimTable::Answer(const TSimTableRequest& _Request) {
    if (!HasColumns(_Request.Filter.Fields()) || !HasColumns(_Request.Record)) {
        return std::nullopt;
    }
    switch (_Request.Action) {
    case staCount:
        return Count(_Request);
    case staSelect:
        return Select(_Request);
    case staAdd:
        // An empty text means done with nothing to say, no text means refused. Modifying or
        // deleting counts as done even when no row matched.
        return Add(_Request.Record) ? std::optional<std::string>("") : std::nullopt;
    case staModify:
        Modify(_Request);
        return "";
    case staDelete:
        Delete(_Request);
        return "";
    case staReset:
        Reset();
        return "";
    }
    return std::nullopt;
}

bool TSimTable::Add(const TSimRecord& _Record) {
    // Both checks come before the insertion, so a refused record neither leaves a row nor uses up
    // an index.
    if (m_Rows.size() >= m_Capacity || !HasColumns(_Record)) {
        return false;
    }
    std::vector<std::string>& values = m_Rows[m_NextIndex++];
    values.resize(m_Columns.size());
    for (const auto& [field, value] : _Record.Fields()) {
        values[*ColumnOf(field)] = value;
    }
    return true;
}

std::vector<TSimRow> TSimTable::Rows() const {
    std::vector<TSimRow> rows;
    for (const auto& [index, values] : m_Rows) {
        std::vector<TSimField> fields;
        for (std::size_t i = 0; i < m_Columns.size(); ++i) {
            fields.emplace_back(m_Columns[i], values[i]);
        }
        rows.push_back({index, TSimRecord(std::move(fields))});
    }
    return rows;
}

std::optional<std::size_t> TSimTable::ColumnOf(std::string_view _Field) const {
    const auto found = std::find(m_Columns.begin(), m_Columns.end(), _Field);
    if (found == m_Columns.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - m_Columns.begin());
}

bool TSimTable::HasColumns(const std::vector<std::string>& _Fields) const {
    return std::all_of(_Fields.begin(), _Fields.end(),
                       [this](const std::string& _Field) { return ColumnOf(_Field).has_value(); });
}

bool TSimTable::HasColumns(const TSimRecord& _Record) const {
    return std::all_of(_Record.Fields().begin(), _Record.Fields().end(),
                       [this](const TSimField& _Field) { return ColumnOf(_Field.first).has_value(); });
}

std::vector<TSimTable::TRows::iterator> TSimTable::Reached(const TSimTableRequest& _Request) {
    std::vector<TRows::iterator> reached;
    for (auto row = m_Rows.lower_bound(_Request.Range.First); row != m_Rows.end(); ++row) {
        // Count limits the matching rows, not those looked at, and 0 gives none. With rows 0, 1
        // and 4 all matching, first 2 and count 1 reach row 4, as lower_bound skips the gap.
        if (_Request.Range.Count && reached.size() >= *_Request.Range.Count) {
            break;
        }
        const std::vector<std::string>& values = row->second;
        if (_Request.Filter.Matches([&](std::string_view _Field) { return values[*ColumnOf(_Field)]; })) {
            reached.push_back(row);
        }
    }
    return reached;
}

std::string TSimTable::Count(const TSimTableRequest& _Request) {
    const std::size_t used = Reached(_Request).size();
    std::string answer;
    for (const std::string& item : _Request.CountItems) {
        // Three rows reached in a table for 100 answer __ROWCNT=3,__ROWMAX=100 when both are asked
        // in that order.
        answer +=
            (answer.empty() ? "" : ",") + item + "=" + std::to_string(item == "__ROWCNT" ? used : m_Capacity);
    }
    return answer;
}

std::string TSimTable::Select(const TSimTableRequest& _Request) {
    std::string answer;
    for (const TRows::iterator& row : Reached(_Request)) {
        answer += "<" + std::to_string(row->first) + ">";
        for (const std::string& value : row->second) {
            answer += "<" + value + ">";
        }
        answer += "\r";
    }
    return answer;
}

void TSimTable::Modify(const TSimTableRequest& _Request) {
    // The rows are chosen before the first change, so setting a field that the filter tests does
    // not alter the choice.
    for (const TRows::iterator& row : Reached(_Request)) {
        for (const auto& [field, value] : _Request.Record.Fields()) {
            row->second[*ColumnOf(field)] = value;
        }
    }
}

void TSimTable::Delete(const TSimTableRequest& _Request) {
    for (const TRows::iterator& row : Reached(_Request)) {
        // Erasing from a map leaves the iterators to other rows valid, so the collected ones can
        // be used up in turn. m_NextIndex stays: when row 4, the last, is deleted, the next row is
        // 5.
        m_Rows.erase(row);
    }
}

void TSimTable::Reset() {
    m_Rows.clear();
    m_NextIndex = 0;
}
