#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One field of a record or a filter: name and value.
using TSimField = std::pair<std::string, std::string>;

// The fields of a table record as the request language writes them: "<name=value>" one after another,
// without separators; "<name=>" is an empty value. A value ends at the first ">".
class TSimRecord {
public:
    TSimRecord() = default;
    explicit TSimRecord(std::vector<TSimField> _Fields) : m_Fields(std::move(_Fields)) {}

    // The whole text read as a record of at least one field; nothing when it holds anything else.
    static std::optional<TSimRecord> Parse(std::string_view _Text);
    // Takes one "<name=value>" field off the front of _Text; nothing, and _Text unchanged, when the text
    // does not begin with one.
    static std::optional<TSimField> TakeField(std::string_view& _Text);

    const std::vector<TSimField>& Fields() const { return m_Fields; }
    // The value of the first field of that name.
    std::optional<std::string> Value(std::string_view _Name) const;

private:
    std::vector<TSimField> m_Fields;
};
