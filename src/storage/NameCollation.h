#pragma once

#include <string>
#include <string_view>

// The order in which user names are listed: letters compared without regard to case or to the accents
// of Latin letters (so "Ádám" sorts beside "Adam", not after "Z"); names equal in that way are ordered
// by their bytes, so that the order is total.
bool NameLess(std::string_view _Left, std::string_view _Right);
// What NameLess compares first; a sort of many names works the keys out once.
std::u32string NameCollationKey(std::string_view _Text);
