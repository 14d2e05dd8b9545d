#include "ui/QtTranslations.h"

#include "common/LanguageManager.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

// Qt's name of the language of a Windows locale id, by its primary language (the low ten bits).
QString QtLanguage(int _LanguageId) {
    if (_LanguageId == TLanguageManager::BuiltinLanguageId) {
        return "hu";
    }
    switch (_LanguageId & 0x3FF) {
    case 0x05:
        return "cs";
    case 0x07:
        return "de";
    case 0x0A:
        return "es";
    case 0x0C:
        return "fr";
    case 0x0E:
        return "hu";
    case 0x10:
        return "it";
    case 0x15:
        return "pl";
    case 0x18:
        return "ro";
    case 0x19:
        return "ru";
    case 0x1B:
        return "sk";
    case 0x22:
        return "uk";
    default:
        return {};
    }
}

} // namespace

void TQtTranslations::Apply(int _LanguageId) {
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString language = QtLanguage(_LanguageId);
    auto translator = std::make_unique<QTranslator>();
    if (!language.isEmpty() &&
        translator->load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        installed = std::move(translator);
    }
}
