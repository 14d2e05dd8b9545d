#pragma once

#include "storage/Event.h"

#include <string_view>
#include <vector>

// The events of a select result of the table LOG, in row order: time from position 5, phone number 4,
// name 3, classification 2, description 6. A row lacking positions is read with them empty, and logged.
std::vector<TEvent> EventsFromLogRows(std::string_view _ResultText);
