#pragma once

// Qt's own texts (the file dialog's labels and buttons, the standard context menus) in the language of
// the windows, from the translations Qt ships; English where it ships none.
class TQtTranslations {
public:
    // _LanguageId: a language file's id (a Windows locale id), or the built-in texts' id (Hungarian).
    static void Apply(int _LanguageId);
};
