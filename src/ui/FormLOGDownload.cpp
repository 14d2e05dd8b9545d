#include "ui/FormLOGDownload.h"

#include "business/EventDays.h"
#include "common/TextMessage.h"
#include "ui/LanguageController.h"
#include "ui/MainTexts.h"
#include "ui/NamedWidget.h"
#include "ui/Pictures.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The button carries a picture and no text, so the tooltip is the one place where its purpose is
// put into words.
QPushButton* PictureButton(const char* _Name, const QPixmap& _Picture, const QString& _Hint) {
    auto* button = Named<QPushButton>(_Name, QIcon(_Picture), QString());
    button->setToolTip(_Hint);
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(40, 34);
    return button;
}

QDateEdit* DatePicker(const char* _Name) {
    auto* picker = Named<QDateEdit>(_Name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat("yyyy.MM.dd.");
    // The sample has the shape of the display format with wide digits, so a full date fits; the 40
    // pixels leave room for the drop-down button and the frame.
    picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance("8888.88.88.") + 40);
    return picker;
}

std::chrono::year_month_day Day(QDate _Date) {
    return std::chrono::year_month_day(std::chrono::year(_Date.year()),
                                       std::chrono::month(static_cast<unsigned>(_Date.month())),
                                       std::chrono::day(static_cast<unsigned>(_Date.day())));
}

// year_month_day has no day arithmetic, so the date goes through a serial day count, which takes
// care of month ends and leap years: 1 March 2024 less 1 day gives 29 February 2024.
std::chrono::year_month_day DaysBefore(std::chrono::year_month_day _Day, int _Days) {
    return std::chrono::year_month_day(std::chrono::sys_days(_Day) - std::chrono::days(_Days));
}

} // namespace

TFormLOGDownload::TFormLOGDownload(QWidget* _Parent)
    : QDialog(_Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("TFormLOGDownload");
    setWindowTitle("Eseménynapló lekérdezése");
    rbToday = Named<QRadioButton>("rbToday", "Mai események");
    rbYesterday = Named<QRadioButton>("rbYesterday", "Tegnapi események");
    rbLastDays = Named<QRadioButton>("rbLastDays", "Utóbbi");
    edDays = Named<QLineEdit>("edDays", "1");
    edDays->setFixedWidth(edDays->fontMetrics().horizontalAdvance("88888") + 12);
    lbDays = Named<QLabel>("lbDays", "nap eseményei.");
    lbDaysFault = Named<QLabel>("lbDaysFault", "");
    lbDaysFault->setWordWrap(true);
    lbDaysFault->hide();
    rbDates = Named<QRadioButton>("rbDates", "Események");
    dtp1 = DatePicker("dtp1");
    lbAnd = Named<QLabel>("lbAnd", "és");
    dtp2 = DatePicker("dtp2");
    lbBetween = Named<QLabel>("lbBetween", "között.");
    sbtCancel = PictureButton("sbtCancel", Pictures::Cancel(), "Mégse");
    sbtDownload = PictureButton("sbtDownload", Pictures::ReadFromModule(), "Beolvasás a modulból");
    sbtCancel->setAutoDefault(false);
    sbtDownload->setDefault(true);

    auto* choices = new QGridLayout;
    choices->addWidget(rbToday, 0, 0, 1, 6);
    choices->addWidget(rbYesterday, 1, 0, 1, 6);
    choices->addWidget(rbLastDays, 2, 0);
    choices->addWidget(edDays, 2, 1);
    choices->addWidget(lbDays, 2, 2, 1, 4);
    choices->addWidget(lbDaysFault, 3, 0, 1, 6);
    choices->addWidget(rbDates, 4, 0);
    choices->addWidget(dtp1, 4, 1, 1, 2);
    choices->addWidget(lbAnd, 4, 3);
    choices->addWidget(dtp2, 4, 4);
    choices->addWidget(lbBetween, 4, 5);
    choices->setColumnStretch(6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sbtCancel);
    buttons->addWidget(sbtDownload);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QRadioButton* choice : {rbToday, rbYesterday, rbLastDays, rbDates}) {
        connect(choice, &QRadioButton::toggled, this, [this](bool _Checked) {
            if (_Checked) {
                rbTodayClick();
            }
        });
    }
    connect(edDays, &QLineEdit::textChanged, this, &TFormLOGDownload::edDaysChange);
    connect(dtp1, &QDateEdit::dateChanged, this, &TFormLOGDownload::dtp1Change);
    connect(dtp2, &QDateEdit::dateChanged, this, &TFormLOGDownload::dtp2Change);
    connect(sbtCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbtDownload, &QPushButton::clicked, this, &QDialog::accept);
    connect(TLanguageController::Of(this), &TLanguageController::LanguageChanged, this,
            &TFormLOGDownload::Retext);
    FormCreate();
}

// Runs at the end of the constructor, when the signals are connected. Later showings do not come
// here, so the last choice and dates stay.
void TFormLOGDownload::FormCreate() {
    const QDate today = QDate::currentDate();
    dtp1->setDate(today);
    dtp2->setDate(today);
    rbToday->setChecked(true);
    rbTodayClick();
    Retext();
}

void TFormLOGDownload::Retext() {
    edDays->setAccessibleName(MainTexts::Container("TXT_ACC_LOG_DAYS"));
    dtp1->setAccessibleName(MainTexts::Container("TXT_ACC_LOG_FIRST_DAY"));
    dtp2->setAccessibleName(MainTexts::Container("TXT_ACC_LOG_LAST_DAY"));
    edDaysChange();
}

void TFormLOGDownload::showEvent(QShowEvent* _Event) {
    if (QWidget* main = parentWidget()) {
        setPalette(main->palette());
        // The size has to be settled before the move, because the centring subtracts the middle of
        // the dialog's own rectangle.
        adjustSize();
        move(main->geometry().center() - rect().center());
    }
    QDialog::showEvent(_Event);
}

TFormLOGDownload::TDate TFormLOGDownload::Today() {
    return Day(QDate::currentDate());
}

std::optional<std::pair<TFormLOGDownload::TDate, TFormLOGDownload::TDate>>
TFormLOGDownload::Days(TDate _Today) const {
    if (rbYesterday->isChecked()) {
        return std::pair(DaysBefore(_Today, 1), DaysBefore(_Today, 1));
    }
    if (rbLastDays->isChecked()) {
        if (!edDaysValid()) {
            return std::nullopt;
        }
        return std::pair(DaysBefore(_Today, *ParseEventDays(edDays->text().toStdString())), _Today);
    }
    if (rbDates->isChecked()) {
        return std::pair(Day(dtp1->date()), Day(dtp2->date()));
    }
    return std::pair(_Today, _Today);
}

bool TFormLOGDownload::edDaysValid() const {
    return ParseEventDays(edDays->text().toStdString()).has_value();
}

void TFormLOGDownload::rbTodayClick() {
    edDays->setEnabled(rbLastDays->isChecked());
    dtp1->setEnabled(rbDates->isChecked());
    dtp2->setEnabled(rbDates->isChecked());
    edDaysChange();
}

void TFormLOGDownload::edDaysChange() {
    sbtDownload->setEnabled(!rbLastDays->isChecked() || edDaysValid());
    // An empty box needs no words; a number it cannot take is told why.
    const std::optional<TTextMessage> fault = EventDaysFault(edDays->text().toStdString());
    const bool told = rbLastDays->isChecked() && fault && !edDays->text().trimmed().isEmpty();
    lbDaysFault->setText(told ? QString::fromStdString(RenderMessage(*fault)) : QString());
    lbDaysFault->setVisible(told);
    edDays->setAccessibleDescription(lbDaysFault->text());
}

// Moving the first day past the last drags the last along: with 5 to 8 May, choosing 12 May gives
// 12 to 12 May. The setDate call runs dtp2Change, which finds equal dates and stops there.
void TFormLOGDownload::dtp1Change() {
    if (dtp1->date() > dtp2->date()) {
        dtp2->setDate(dtp1->date());
    }
}

void TFormLOGDownload::dtp2Change() {
    if (dtp2->date() < dtp1->date()) {
        dtp1->setDate(dtp2->date());
    }
}
