#pragma once

#include <string>
#include <string_view>

// The text as it may go into a log: the values of fields that carry a password digest (<appid=...>)
// are replaced by "***", and everything after the marker of a relay line that carries a digest (the
// identification line from ",BrenloClassic," on, the challenge answer after "SRCAUTH=") is left out.
std::string WithoutSecrets(std::string_view _Text);
