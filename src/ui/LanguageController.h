#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A window's language controller: re-texts the window's controls from the current language's section
// named after the window's objectName. A control's key is "<objectName>.<Property>":
//   Caption  the window's title, a button's, check box's, radio button's or label's text, a group box's title
//   Hint     the tool tip
//   Items    a combo box's items, one a line (the selected index is kept)
// The first re-text remembers each text as the control's built-in (Hungarian) text, which comes back
// whenever the language leaves the key out. A text that the window's code has changed since the last
// re-text belongs to the code and is left alone: such texts are refreshed on LanguageChanged.
class TLanguageController : public QObject {
    Q_OBJECT

public:
    // The window's controller, created with the window as its parent on first use.
    static TLanguageController* Of(QWidget* _Window);

    // Re-texts the window and its controls (not those of windows it owns), gives every control its
    // accessible name, then emits LanguageChanged.
    void Apply();
    // The language id of the last Apply, 0 before the first.
    int AppliedLanguageId() const { return m_AppliedLanguageId; }

signals:
    // The window's controls carry the new language's texts; texts built by code are the window's to redo.
    void LanguageChanged();

private:
    explicit TLanguageController(QWidget* _Window);

    void Retext(QWidget* _Control);
    void RetextProperty(QWidget* _Control, const char* _Property);

    QWidget* m_Window;
    int m_AppliedLanguageId = 0;
};
