/*
 * Turns a LOG select result into events by reordering each row's positions.
 */
#include "storage/LogRows.h"

#include "storage/ModuleRows.h"

namespace {

constexpr std::string_view Sender = "EventsFromLogRows (Storage.Events)";
constexpr std::size_t LastLogPosition = 6;

} // namespace

std::vector<TEvent> EventsFromLogRows(std::string_view _ResultText) {
    std::vector<TEvent> events;
    for (const auto& row : ModuleRows(_ResultText)) {
        // This only logs: a short row still becomes an event, because RowValue gives empty text
        // for what is missing.
        CheckRowLength(row, LastLogPosition, Sender, "LOG");
        events.push_back(
            {RowValue(row, 5), RowValue(row, 4), RowValue(row, 3), RowValue(row, 2), RowValue(row, 6)});
    }
    return events;
}
