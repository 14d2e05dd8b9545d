#pragma once

#include <QDialog>
#include <chrono>
#include <optional>
#include <utility>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The event log download dialog: today's or yesterday's events, those of the last N days or those
// between two dates. Created once at start and reused, so that the choice and the dates stay for the
// whole run. The event page opens it window-modal and reads Days() when it is accepted.
class TFormLOGDownload : public QDialog {
    Q_OBJECT

public:
    using TDate = std::chrono::year_month_day;

    explicit TFormLOGDownload(QWidget* _Parent);

    // The local date.
    static TDate Today();

    // The first and the last day that the choice asks for; none while the days box is not valid.
    std::optional<std::pair<TDate, TDate>> Days(TDate _Today) const;
    // The days box holds a whole number of days, 0 or more, that gives a real first day.
    bool edDaysValid() const;

    QRadioButton* rbToday;
    QRadioButton* rbYesterday;
    QRadioButton* rbLastDays;
    QLineEdit* edDays;
    QLabel* lbDays;
    QLabel* lbDaysFault; // why the days box is refused; hidden while it is valid
    QRadioButton* rbDates;
    QDateEdit* dtp1;
    QLabel* lbAnd;
    QDateEdit* dtp2;
    QLabel* lbBetween;
    QPushButton* sbtCancel;
    QPushButton* sbtDownload;

protected:
    void showEvent(QShowEvent* _Event) override;

private:
    void FormCreate();
    void Retext();
    void rbTodayClick();
    void edDaysChange();
    void dtp1Change();
    void dtp2Change();
};
