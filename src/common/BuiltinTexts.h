#pragma once

#include <optional>
#include <span>
#include <string_view>

// One built-in text: the name code asks for and its Hungarian text.
struct TBuiltinText {
    std::string_view Name;
    std::string_view Text;
};

// The Hungarian texts compiled into the program: the named constants and the text container's keys.
// They are the default language's texts and the fallback for anything a language file leaves out.
class TBuiltinTexts {
public:
    static std::span<const TBuiltinText> Constants();
    static std::span<const TBuiltinText> TextContainer();

    // Names and keys are looked up without regard to letter case.
    static std::optional<std::string_view> Constant(std::string_view _Name);
    static std::optional<std::string_view> Text(std::string_view _Key);
};
