#pragma once

#include "common/LanguageManager.h"
#include "common/TextMessage.h"
#include "storage/FileReport.h"

#include <filesystem>
#include <optional>
#include <string>

// A message as remoter-cli says it: in the shipped English language file.
inline std::string English(const TTextMessage& _Message) {
    static TLanguageManager texts;
    static const bool loaded = [] {
        texts.ScanForLangFiles(std::filesystem::path(REMOTER_SOURCE_LOCALIZATION_DIR), "English.lng");
        texts.SetLanguageId(1033);
        return true;
    }();
    return loaded ? RenderMessage(_Message, texts) : std::string();
}

// An optional fault as text: empty for none.
inline std::string English(const std::optional<TTextMessage>& _Message) {
    return _Message ? English(*_Message) : std::string();
}

// Why a file was refused, as remoter-cli says it.
inline std::string English(const TFileReport& _Report) {
    std::string text;
    for (const TTextMessage& reason : _Report.Reasons) {
        text += (text.empty() ? "" : "; ") + English(reason);
    }
    return text;
}
