#pragma once

#include <string>
#include <string_view>

// The text as it may go into a log: the values of fields that carry a password digest (<appid=...>)
// are replaced by "***".
std::string WithoutSecrets(std::string_view _Text);
