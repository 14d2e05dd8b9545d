#pragma once

#include <array>
#include <string_view>

// The module's tables and their columns, in the order in which a selected row gives its values.
inline constexpr std::array<std::string_view, 17> USER_COLUMNS = {
    "name", "phnr", "mphnr", "schem", "master", "callb", "csmsr", "out1", "out2",
    "ovrm", "ovrt", "ovrs",  "ovre",  "ring",   "cam1",  "cam2",  "pushe"};
inline constexpr std::array<std::string_view, 5> LOG_COLUMNS = {"class", "name", "phnr", "dtime", "descr"};
inline constexpr std::array<std::string_view, 9> SCHEMAS_COLUMNS = {"name", "mon", "tue", "wed", "thu",
                                                                    "fri",  "sat", "sun", "hol"};
inline constexpr std::array<std::string_view, 6> APPIDS_COLUMNS = {"uname", "appid", "hwname",
                                                                   "ring",  "pushe", "pushd"};
