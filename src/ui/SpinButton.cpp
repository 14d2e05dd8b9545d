/*
 * A press on either arrow moves the position by one between TNumericBox's Minimum and Maximum, and
 * Clicked is emitted only if the position really changed, so a press at a limit stays silent.
 */
#include "ui/SpinButton.h"

#include "ui/NumericBox.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TSpinButton::TSpinButton(QWidget* _Parent) : QWidget(_Parent) {
    setObjectName("UpDown1");
    Up = new QToolButton;
    Up->setObjectName("UpDown1Up");
    Up->setArrowType(Qt::UpArrow);
    Up->setToolTip("Növelés"); // also the arrow's accessible name
    Down = new QToolButton;
    Down->setObjectName("UpDown1Down");
    Down->setArrowType(Qt::DownArrow);
    Down->setToolTip("Csökkentés");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* button : {Up, Down}) {
        // Without this a click on an arrow could take the focus from the numeric box being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
    }
    connect(Up, &QToolButton::clicked, this, [this] { Step(true); });
    connect(Down, &QToolButton::clicked, this, [this] { Step(false); });
    setFixedWidth(16);
    hide();
}

// Clamps and emits nothing, so setting the position from outside does not come back as a Clicked.
void TSpinButton::SetPosition(int _Position) {
    m_Position = std::clamp(_Position, TNumericBox::Minimum, TNumericBox::Maximum);
}

void TSpinButton::Step(bool _Up) {
    const int before = m_Position;
    SetPosition(m_Position + (_Up ? 1 : -1));
    if (m_Position != before) {
        emit Clicked(_Up);
    }
}
