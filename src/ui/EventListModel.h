#pragma once

#include "storage/EventGrid.h"
#include "ui/EventListFilter.h"

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <string>
#include <vector>

// The event log page's rows: the events of the last download, each with its running number, the time,
// the phone number, the user and the event text, laid out as the export writes them. Without events one
// empty numbered row stays. A filter text shows only the events that hold it; every row keeps its
// running number. Read-only.
class TEventListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int Columns = 5;

    explicit TEventListModel(QObject* _Parent = nullptr);

    // The events of a download, shown but for those the filter text leaves out.
    void SetEvents(std::vector<TEvent> _Events);
    const std::vector<TEvent>& Events() const { return m_Events; }
    // An empty text shows every event.
    void SetFilterText(const QString& _Text);
    // The titles of columns 1 to 4.
    void SetTitles(const std::array<QString, 4>& _Titles);

    int rowCount(const QModelIndex& _Parent = {}) const override;
    int columnCount(const QModelIndex& _Parent = {}) const override;
    QVariant data(const QModelIndex& _Index, int _Role = Qt::DisplayRole) const override;
    QVariant headerData(int _Section, Qt::Orientation _Orientation,
                        int _Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& _Index) const override;

private:
    void ShowMatching();

    std::vector<TEvent> m_Events;
    TGridCells m_Cells; // the header row, then one row per event
    TEventListFilter m_Filter;
    std::string m_FilterText;
    std::vector<int> m_Shown; // rows of m_Cells
    std::array<QString, 4> m_Titles;
};
