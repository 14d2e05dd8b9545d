#include "common/TextMessage.h"

#include "common/BuiltinTexts.h"
#include "common/LanguageManager.h"

namespace {

std::string Substituted(std::string_view _Text, const std::vector<std::string>& _Args) {
    std::string text;
    for (std::size_t i = 0; i < _Text.size(); ++i) {
        const char next = i + 1 < _Text.size() ? _Text[i + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(next - '1');
        if (_Text[i] == '%' && next >= '1' && next <= '9' && index < _Args.size()) {
            text += _Args[index];
            ++i;
        } else {
            text += _Text[i];
        }
    }
    return text;
}

// _Texts: nullptr for the program's language manager.
std::vector<std::string> Arguments(const TTextMessage& _Message, const TLanguageManager* _Texts) {
    std::vector<std::string> args = _Message.Args;
    for (const TTextMessage& part : _Message.Parts) {
        args.push_back(_Texts ? RenderMessage(part, *_Texts) : RenderMessage(part));
    }
    return args;
}

std::string Unknown(const TTextMessage& _Message, const TLanguageManager* _Texts) {
    std::string text = _Message.Key;
    for (const std::string& arg : Arguments(_Message, _Texts)) {
        text += " " + arg;
    }
    return text;
}

} // namespace

std::string RenderMessage(const TTextMessage& _Message, const TLanguageManager& _Texts) {
    try {
        return Substituted(_Texts.Text(_Message.Key), Arguments(_Message, &_Texts));
    } catch (const ELanguageError&) {
        return Unknown(_Message, &_Texts);
    }
}

std::string RenderMessage(const TTextMessage& _Message) {
    if (g_LanguageManager) {
        return RenderMessage(_Message, *g_LanguageManager);
    }
    const auto builtin = TBuiltinTexts::Text(_Message.Key);
    return builtin ? Substituted(*builtin, Arguments(_Message, nullptr)) : Unknown(_Message, nullptr);
}

std::string RenderMessages(const std::vector<TTextMessage>& _Messages, std::string_view _Separator) {
    std::string text;
    for (const TTextMessage& message : _Messages) {
        text += (text.empty() ? "" : std::string(_Separator)) + RenderMessage(message);
    }
    return text;
}
