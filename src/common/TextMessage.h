#pragma once

#include <string>
#include <string_view>
#include <vector>

class TLanguageManager;

// A message for the user as a rule gives it: a text container key and the values of its %1, %2, ...
// Each front end renders it in its own language, so that no rule holds prose of one language.
struct TTextMessage {
    std::string Key;
    std::vector<std::string> Args = {};
    // Messages rendered into the arguments that follow Args (a reason inside a sentence).
    std::vector<TTextMessage> Parts = {};

    bool operator==(const TTextMessage&) const = default;
};

// The key's text in the manager's current language with %1 ... %9 replaced by the arguments, an
// argument's own "%" left as it is. A key the program has no text for renders as the key and its
// arguments, so that nothing is lost.
std::string RenderMessage(const TTextMessage& _Message, const TLanguageManager& _Texts);
// The same through the program's language manager (the built-in texts before it exists).
std::string RenderMessage(const TTextMessage& _Message);
// Every message rendered, joined by _Separator.
std::string RenderMessages(const std::vector<TTextMessage>& _Messages, std::string_view _Separator);
