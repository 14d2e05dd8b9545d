/*
 * Serves a table view from a grid of ready-made texts. m_Cells holds the texts, m_Filter tells
 * which events match, and m_Shown maps a visible row to its row in m_Cells; data() reads through
 * that map. New events or a new filter text rebuild the map inside a model reset, so a view does
 * not read it half made.
 */
#include "ui/EventListModel.h"

#include <QGuiApplication>
#include <QPalette>
#include <numeric>

TEventListModel::TEventListModel(QObject* _Parent) : QAbstractTableModel(_Parent) {
    // Fills m_Cells and m_Shown, so the empty row is there before the first download.
    SetEvents({});
}

void TEventListModel::SetEvents(std::vector<TEvent> _Events) {
    beginResetModel();
    m_Events = std::move(_Events);
    m_Cells = EventGrid(m_Events, {});
    // The filter must have the new events before ShowMatching asks it. A filter text set earlier
    // still applies to them.
    m_Filter.SetEvents(m_Events);
    ShowMatching();
    endResetModel();
}

void TEventListModel::SetFilterText(const QString& _Text) {
    std::string text = _Text.toStdString();
    // A model reset makes a view drop its selection, so an unchanged text must not cause one.
    if (text == m_FilterText) {
        return;
    }
    beginResetModel();
    m_FilterText = std::move(text);
    ShowMatching();
    endResetModel();
}

void TEventListModel::ShowMatching() {
    m_Shown.clear();
    if (m_Events.empty()) {
        m_Shown.push_back(1); // the empty numbered row
        return;
    }
    for (const int event : m_Filter.Matching(m_FilterText)) {
        // Row 0 of m_Cells is the header, so event 0 is found in row 1.
        m_Shown.push_back(event + 1);
    }
}

void TEventListModel::SetTitles(const std::array<QString, 4>& _Titles) {
    m_Titles = _Titles;
    emit headerDataChanged(Qt::Horizontal, 1, Columns - 1);
}

int TEventListModel::rowCount(const QModelIndex& _Parent) const {
    return _Parent.isValid() ? 0 : static_cast<int>(m_Shown.size());
}

int TEventListModel::columnCount(const QModelIndex& _Parent) const {
    return _Parent.isValid() ? 0 : Columns;
}

QVariant TEventListModel::data(const QModelIndex& _Index, int _Role) const {
    if (!_Index.isValid() || _Index.row() >= rowCount()) {
        return {};
    }
    const std::string& cell = m_Cells[m_Shown[_Index.row()]][_Index.column()];
    switch (_Role) {
    case Qt::DisplayRole:
        return QString::fromStdString(cell);
    case Qt::ToolTipRole:
        return _Index.column() > 0 && !cell.empty() ? QVariant(QString::fromStdString(cell)) : QVariant();
    case Qt::TextAlignmentRole:
        return _Index.column() == 0 ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // The number column looks like the fixed column it stands for.
        return _Index.column() == 0 ? QVariant(QGuiApplication::palette().button()) : QVariant();
    default:
        return {};
    }
}

QVariant TEventListModel::headerData(int _Section, Qt::Orientation _Orientation, int _Role) const {
    if (_Orientation != Qt::Horizontal || _Role != Qt::DisplayRole || _Section < 0 || _Section >= Columns) {
        return {};
    }
    return _Section == 0 ? QString() : m_Titles[_Section - 1];
}

Qt::ItemFlags TEventListModel::flags(const QModelIndex& _Index) const {
    return _Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
