/*
 * Fetches texts by key as QStrings: Container falls back to the key when there is no language
 * manager, Constant catches nothing, and Reported turns an ELanguageError into the key itself.
 */
#include "ui/MainTexts.h"

#include "common/LanguageManager.h"

namespace MainTexts {

QString Container(const char* _Key) {
    return QString::fromStdString(g_LanguageManager ? g_LanguageManager->Text(_Key) : std::string(_Key));
}

QString Constant(const char* _Name) {
    return QString::fromStdString(LangConstant(_Name));
}

QString Reported(const std::string& _Key) {
    try {
        return QString::fromStdString(LangConstant(_Key));
    } catch (const ELanguageError&) {
        return QString::fromStdString(_Key);
    }
}

} // namespace MainTexts
