/*
 * Translates a window's controls in place while keeping the design texts to fall back on. Apply
 * walks the window and its controls, and Retext hands each named one to RetextProperty, which
 * reads a text through Get, looks up its translation and writes it through Set. The design text
 * and the last text written are dynamic properties of the control itself, so they live as long as
 * it does; comparing the last text written with the current one shows whether other code has
 * changed it.
 */
#include "ui/LanguageController.h"

#include "common/LanguageManager.h"
#include "ui/AccessibleNames.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>
#include <optional>

namespace {

// Get and Set compare these names by address, not by content, so callers must pass these very
// arrays; an equal string from elsewhere would be handled as Items.
constexpr char Caption[] = "Caption";
constexpr char Hint[] = "Hint";
constexpr char Items[] = "Items";

std::optional<QString> CaptionOf(const QWidget* _Control) {
    // The window test comes first, so a label or button that is itself a top-level window yields
    // its title; SetCaption keeps the same order.
    if (_Control->isWindow())
        return _Control->windowTitle();
    if (const auto* group = qobject_cast<const QGroupBox*>(_Control))
        return group->title();
    if (const auto* button = qobject_cast<const QAbstractButton*>(_Control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(_Control))
        return label->text();
    return std::nullopt;
}

void SetCaption(QWidget* _Control, const QString& _Text) {
    if (_Control->isWindow())
        _Control->setWindowTitle(_Text);
    else if (auto* group = qobject_cast<QGroupBox*>(_Control))
        group->setTitle(_Text);
    else if (auto* button = qobject_cast<QAbstractButton*>(_Control))
        button->setText(_Text);
    else if (auto* label = qobject_cast<QLabel*>(_Control))
        label->setText(_Text);
}

std::optional<QString> ItemsOf(const QWidget* _Control) {
    const auto* combo = qobject_cast<const QComboBox*>(_Control);
    if (!combo)
        return std::nullopt;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items.join('\n');
}

// Same items, new texts: the selection stays where it was, and the window hears of no change.
void SetItems(QWidget* _Control, const QString& _Text) {
    auto* combo = qobject_cast<QComboBox*>(_Control);
    const QSignalBlocker blocker(combo);
    const int selected = combo->currentIndex();
    combo->clear();
    combo->addItems(_Text.split('\n'));
    // With index 3 selected and only two new lines, the last item, index 1, is chosen; -1, no
    // selection, stays -1.
    combo->setCurrentIndex(qMin(selected, combo->count() - 1));
}

std::optional<QString> Get(const QWidget* _Control, const char* _Property) {
    if (_Property == Caption)
        return CaptionOf(_Control);
    if (_Property == Hint)
        return _Control->toolTip();
    return ItemsOf(_Control);
}

void Set(QWidget* _Control, const char* _Property, const QString& _Text) {
    if (_Property == Caption)
        SetCaption(_Control, _Text);
    else if (_Property == Hint)
        _Control->setToolTip(_Text);
    else
        SetItems(_Control, _Text);
}

std::optional<QString> Translation(const QString& _Section, const QString& _Key) {
    if (!g_LanguageManager)
        return std::nullopt;
    const auto text = g_LanguageManager->Translation(_Section.toStdString(), _Key.toStdString());
    if (!text)
        return std::nullopt;
    return QString::fromStdString(*text);
}

} // namespace

TLanguageController* TLanguageController::Of(QWidget* _Window) {
    // Only direct children are searched, since a dialog owned by this window may have a controller
    // of its own further down.
    if (auto* controller = _Window->findChild<TLanguageController*>(QString(), Qt::FindDirectChildrenOnly))
        return controller;
    return new TLanguageController(_Window);
}

TLanguageController::TLanguageController(QWidget* _Window) : QObject(_Window), m_Window(_Window) {}

void TLanguageController::Apply() {
    const bool updates = m_Window->updatesEnabled();
    m_Window->setUpdatesEnabled(false);
    Retext(m_Window);
    // findChildren also descends into windows that this one owns; comparing window() leaves their
    // controls out.
    for (QWidget* control : m_Window->findChildren<QWidget*>())
        if (control->window() == m_Window)
            Retext(control);
    ApplyAccessibleNames(m_Window);
    m_Window->setUpdatesEnabled(updates);
    // Set before the signal, so that slots already read the new id.
    m_AppliedLanguageId =
        g_LanguageManager ? g_LanguageManager->LanguageId() : TLanguageManager::BuiltinLanguageId;
    emit LanguageChanged();
}

void TLanguageController::Retext(QWidget* _Control) {
    const QString name = _Control->objectName();
    if (name.isEmpty() || name.startsWith("qt_"))
        return;
    for (const char* property : {Caption, Hint, Items})
        RetextProperty(_Control, property);
}

// On the first call the current text, say "Nyelv", becomes the built-in text, and "Language" is
// written and remembered as applied. If "Language" is still there next time, the key is looked up
// again; any other text ends the call.
void TLanguageController::RetextProperty(QWidget* _Control, const char* _Property) {
    const auto current = Get(_Control, _Property);
    if (!current)
        return;
    const QByteArray builtinName = QByteArray("remoterBuiltin") + _Property;
    const QByteArray appliedName = QByteArray("remoterApplied") + _Property;
    const QVariant applied = _Control->property(appliedName);
    if (!applied.isValid())
        _Control->setProperty(builtinName, *current);
    else if (applied.toString() != *current)
        return;
    // An empty design text means the control shows no such text (a picture label, say).
    const QString builtin = _Control->property(builtinName).toString();
    // Nothing is recorded as applied here, so a text that appears later is taken as the design
    // text by the next call.
    if (builtin.isEmpty())
        return;
    const QString text =
        Translation(m_Window->objectName(), _Control->objectName() + '.' + _Property).value_or(builtin);
    if (text != *current)
        Set(_Control, _Property, text);
    _Control->setProperty(appliedName, text);
}
