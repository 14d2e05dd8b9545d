/*
 * Converts the access period between the module's SCHEMAS table and a pair of hours. Reading uses
 * Monday of the first row alone, while writing gives all eight days the same interval, so
 * differing days do not survive a read followed by a write.
 */
#include "storage/Schedule.h"

#include "common/Logger.h"
#include "storage/ModuleRows.h"

#include <array>
#include <cctype>

namespace {

constexpr std::string_view Sender = "ScheduleFromSchemaRows (Storage.Schedule)";
constexpr std::size_t MondayPosition = 3;
constexpr std::string_view NoHour = "00";
constexpr std::array<std::string_view, 8> Days = {"mon", "tue", "wed", "thu", "fri", "sat", "sun", "hol"};

bool IsTwoDigits(std::string_view _Text) {
    return _Text.size() == 2 && std::isdigit(static_cast<unsigned char>(_Text[0])) &&
           std::isdigit(static_cast<unsigned char>(_Text[1]));
}

} // namespace

void ScheduleFromSchemaRows(std::string_view _ResultText, std::string& _ShemaBegin, std::string& _ShemaEnd) {
    // Set first, so that each early return leaves "00" in both.
    _ShemaBegin = NoHour;
    _ShemaEnd = NoHour;
    const auto rows = ModuleRows(_ResultText);
    if (rows.empty()) {
        return;
    }
    const std::string monday = RowValue(rows.front(), MondayPosition);
    const std::string begin = monday.substr(0, 2);
    // In "07:00-19:00" the end hour is at index 6. The size test keeps substr from throwing on
    // short text; the empty result then fails the digit test.
    const std::string end = monday.size() >= 8 ? monday.substr(6, 2) : std::string();
    if (!IsTwoDigits(begin) || !IsTwoDigits(end)) {
        AppLog(ltWarning, Sender, "The Monday interval \"" + monday + "\" gives no hours; both read as 00");
        return;
    }
    _ShemaBegin = begin;
    _ShemaEnd = end;
}

std::string ScheduleRecord(std::string_view _ShemaBegin, std::string_view _ShemaEnd) {
    std::string record;
    for (const std::string_view day : Days) {
        record.append("<").append(day).append("=").append(_ShemaBegin).append(":00-");
        record.append(_ShemaEnd).append(":00>");
    }
    return record;
}
