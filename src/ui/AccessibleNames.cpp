/*
 * Gives the controls of a window accessible names derived from what the user sees beside or on
 * them. ApplyAccessibleNames walks the window's controls: an input takes the text of its label,
 * found by LabelText, and falls back to its tooltip, while a control with its own text is left to
 * Qt unless it is a button without text. Labelled inputs are collected first and named together at
 * the end, because a label used twice needs its group's name in front. Each name given is also
 * stored in a property of the control, so that a later call can renew it without overwriting names
 * set elsewhere.
 */
#include "ui/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFormLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <vector>

namespace {

constexpr char OwnName[] = "remoterAccessibleName";

// "&Open:" -> "Open"; "&&" stands for one ampersand.
QString Plain(const QString& _Text) {
    QString plain;
    for (int i = 0; i < _Text.size(); ++i) {
        // Skips the marker and takes the next character as it is, so "A&&B" becomes "A&B"; an
        // ampersand at the very end has nothing to mark and stays.
        if (_Text[i] == '&' && i + 1 < _Text.size())
            ++i;
        plain += _Text[i];
    }
    plain = plain.trimmed();
    // Trimmed before and after, so that "Port : " loses the outer space, the colon and then the
    // inner space.
    while (plain.endsWith(':'))
        plain.chop(1);
    return plain.trimmed();
}

bool HasOwnText(const QWidget* _Control) {
    return qobject_cast<const QAbstractButton*>(_Control) || qobject_cast<const QLabel*>(_Control) ||
           qobject_cast<const QGroupBox*>(_Control);
}

QString VisibleText(const QWidget* _Control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(_Control))
        return Plain(button->text());
    if (const auto* label = qobject_cast<const QLabel*>(_Control))
        return Plain(label->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(_Control))
        return Plain(group->title());
    return {};
}

bool IsInput(const QWidget* _Control) {
    // Buttons can take the focus too, so controls with their own text are ruled out first.
    // Progress bars and item views count even when they take no focus.
    return !HasOwnText(_Control) &&
           (_Control->focusPolicy() != Qt::NoFocus || qobject_cast<const QProgressBar*>(_Control) ||
            qobject_cast<const QAbstractItemView*>(_Control));
}

bool IsNamed(const QWidget* _Control) {
    // Qt gives internal parts of its composite widgets names that start with "qt_".
    return !_Control->objectName().isEmpty() && !_Control->objectName().startsWith("qt_");
}

// The label beside the input among its siblings: on its left in the same row, else right above it.
const QLabel* NeighbourLabel(const QWidget* _Input) {
    // Siblings share their parent's coordinates, so the rectangles compare directly, but the
    // result depends on the layout at the time of the call.
    const QRect input = _Input->geometry();
    const QLabel* best = nullptr;
    int bestGap = 0;
    bool bestOnLeft = false;
    for (const QLabel* label : _Input->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QRect box = label->geometry();
        // A label that is the buddy of another input belongs to that one, however near it lies.
        if (label->isHidden() || label->text().isEmpty() || (label->buddy() && label->buddy() != _Input))
            continue;
        const bool onLeft =
            box.right() < input.left() && box.top() < input.bottom() && input.top() < box.bottom();
        const bool above =
            box.bottom() < input.top() && box.left() < input.right() && input.left() < box.right();
        if (!onLeft && !above)
            continue;
        const int gap = onLeft ? input.left() - box.right() : input.top() - box.bottom();
        // A label on the left beats one above whatever the gaps. For an input with left 100 and
        // top 50, a label on its left ending at 69 has gap 31 and still wins over one above ending
        // at 44 with gap 6. Within the same kind the smaller gap wins, and on a tie the first
        // found stays.
        if (!best || (onLeft && !bestOnLeft) || (onLeft == bestOnLeft && gap < bestGap)) {
            best = label;
            bestGap = gap;
            bestOnLeft = onLeft;
        }
    }
    return best;
}

// Goes from the surest link to the weakest: the buddy, the form layout's row, then the position.
// The input must have a parent, which holds for the children that ApplyAccessibleNames finds.
QString LabelText(QWidget* _Input, const QList<QLabel*>& _Labels) {
    for (const QLabel* label : _Labels)
        if (label->buddy() == _Input)
            return Plain(label->text());
    // Form layouts may sit inside the parent's other layouts.
    for (const QFormLayout* form : _Input->parentWidget()->findChildren<QFormLayout*>())
        if (const auto* label = qobject_cast<const QLabel*>(form->labelForField(_Input)))
            return Plain(label->text());
    const QLabel* neighbour = NeighbourLabel(_Input);
    return neighbour ? Plain(neighbour->text()) : QString();
}

QString GroupName(const QWidget* _Input, const QWidget* _Window) {
    // Climbs from the inside out, so the nearest titled group or named container wins; the window
    // itself is left out.
    for (const QWidget* parent = _Input->parentWidget(); parent && parent != _Window;
         parent = parent->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(parent); group && !group->title().isEmpty())
            return Plain(group->title());
        if (!parent->accessibleName().isEmpty())
            return parent->accessibleName();
    }
    return {};
}

// A name that differs from the one given here last time was set by the window.
bool NamedByWindow(const QWidget* _Control) {
    const QString name = _Control->accessibleName();
    // Before the first naming the property is unset and reads as empty, so a name already present
    // then counts as the window's.
    return !name.isEmpty() && name != _Control->property(OwnName).toString();
}

void Name(QWidget* _Control, const QString& _Name) {
    // The two must change together, or the next call would take this name for one set by the
    // window.
    _Control->setAccessibleName(_Name);
    _Control->setProperty(OwnName, _Name);
}

struct TInputName {
    QWidget* Input;
    QString Label;
    QString Group;
};

void NameInputs(const std::vector<TInputName>& _Inputs) {
    QHash<QString, int> uses;
    for (const TInputName& input : _Inputs)
        ++uses[input.Label];
    for (const TInputName& input : _Inputs) {
        // Two inputs labelled "Port" in the groups "Server" and "Proxy" become "Server Port" and
        // "Proxy Port"; one outside a group stays "Port".
        const bool shared = uses[input.Label] > 1 && !input.Group.isEmpty();
        Name(input.Input, shared ? input.Group + ' ' + input.Label : input.Label);
    }
}

} // namespace

void ApplyAccessibleNames(QWidget* _Window) {
    const QList<QLabel*> labels = _Window->findChildren<QLabel*>();
    std::vector<TInputName> inputs;
    for (QWidget* control : _Window->findChildren<QWidget*>()) {
        // findChildren also reaches into child dialogs, which are windows of their own and are
        // skipped here.
        if (control->window() != _Window || !IsNamed(control) || NamedByWindow(control))
            continue;
        if (IsInput(control)) {
            const QString label = LabelText(control, labels);
            if (!label.isEmpty())
                inputs.push_back({control, label, GroupName(control, _Window)});
            else
                Name(control, Plain(control->toolTip()));
        } else if (HasOwnText(control)) {
            // Qt names the control by its text as it changes; a name given here would go stale.
            const bool pictureButton =
                qobject_cast<QAbstractButton*>(control) && VisibleText(control).isEmpty();
            // An empty name makes Qt fall back to the control's text; a button without text has
            // none to offer, so its tooltip serves.
            Name(control, pictureButton ? Plain(control->toolTip()) : QString());
        }
    }
    NameInputs(inputs);
}
