#pragma once

#include <string>
#include <string_view>

// The access-period hours from a select result of the table SCHEMAS: characters 1-2 and 7-8 of the
// first row's Monday interval (position 3), for example "07" and "19" from 07:00-19:00. Both hours are
// "00" when the table has no row, and also, with a warning, when the interval is too short or its hours
// are not two digits.
void ScheduleFromSchemaRows(std::string_view _ResultText, std::string& _ShemaBegin, std::string& _ShemaEnd);

// The SCHEMAS record that gives every day and the holidays the interval from the start to the end hour:
// <mon=07:00-19:00><tue=07:00-19:00>...<hol=07:00-19:00>.
std::string ScheduleRecord(std::string_view _ShemaBegin, std::string_view _ShemaEnd);
