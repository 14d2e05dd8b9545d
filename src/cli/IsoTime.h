#pragma once

#include <string>

// A time as the module writes it, "yyyy.mm.dd. hh:nn:ss" in UTC (the program sets the module's clock to
// UTC), in ISO 8601 with its offset: "yyyy-mm-ddThh:nn:ss+00:00". Any other text is given back as it is.
std::string IsoTime(const std::string& _ModuleTime);
// The same for people: "yyyy-mm-dd hh:nn:ss UTC".
std::string ReadableTime(const std::string& _ModuleTime);
