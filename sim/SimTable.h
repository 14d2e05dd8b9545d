#pragma once

#include "sim/SimRecord.h"
#include "sim/SimTableRequest.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A row as a test sees it: its index and its fields in the table's column order.
struct TSimRow {
    std::uint32_t Index;
    TSimRecord Record;
};

// One table of the module: fixed columns, a capacity, and rows under indexes that only grow. A new row
// gets one more than the highest index given so far, so deleted rows leave gaps; emptying the table
// starts the indexes again at 0.
class TSimTable {
public:
    TSimTable(std::vector<std::string> _Columns, std::size_t _Capacity);

    // The answer text of a request on this table, without its "OK" line; nothing when the module
    // refuses it (a field the table lacks, the table full).
    std::optional<std::string> Answer(const TSimTableRequest& _Request);
    // A row from a record; fields it does not name are empty. False when the table is full or the record
    // names a field the table lacks.
    bool Add(const TSimRecord& _Record);

    std::vector<TSimRow> Rows() const;
    std::size_t Capacity() const { return m_Capacity; }

private:
    using TRows = std::map<std::uint32_t, std::vector<std::string>>;

    std::optional<std::size_t> ColumnOf(std::string_view _Field) const;
    bool HasColumns(const std::vector<std::string>& _Fields) const;
    bool HasColumns(const TSimRecord& _Record) const;
    // The rows that the request's range and filter reach, in index order.
    std::vector<TRows::iterator> Reached(const TSimTableRequest& _Request);

    std::string Count(const TSimTableRequest& _Request);
    std::string Select(const TSimTableRequest& _Request);
    void Modify(const TSimTableRequest& _Request);
    void Delete(const TSimTableRequest& _Request);
    void Reset();

    std::vector<std::string> m_Columns;
    std::size_t m_Capacity;
    TRows m_Rows;
    std::uint32_t m_NextIndex = 0;
};
