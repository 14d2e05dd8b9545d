#pragma once

#include "ui/TelefonRekord.h"

#include <QAbstractTableModel>
#include <QString>
#include <map>
#include <string>
#include <vector>

// The page's 1024 rows (TelefonRekordok) as a table: position, phone number, name, Master, 24h, gate and
// recorder. It shows max(MinimumShown, one past the last row with a phone number or a name) rows,
// recounted whenever the rows are replaced. Each row keeps a search key of its phone number and name
// for the filter.
class TUserListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { colIndex, colPhone, colName, colMaster, colAllTime, colGate, colRecorder, ColumnCount };
    static constexpr int RowCapacity = 1024;
    static constexpr int MinimumShown = 1000;
    // The row's number from 0, whatever view sorts or filters it.
    static constexpr int RowRole = Qt::UserRole;
    static constexpr int SortRole = Qt::UserRole + 1;

    explicit TUserListModel(QObject* _Parent = nullptr);

    const std::vector<TTelefonRekord>& TelefonRekordok() const { return m_Rows; }
    const TTelefonRekord& Row(int _Row) const { return m_Rows[static_cast<std::size_t>(_Row)]; }
    // Replaces every row (missing ones empty, rows past RowCapacity dropped) and recounts the rows shown.
    void SetRows(std::vector<TTelefonRekord> _Rows);
    // An empty recorder of a named row becomes _Recorder, as uploads and saves send it.
    void FillEmptyRecorders(const std::string& _Recorder);
    // The gate can be chosen only in the control mode with separate gates.
    void SetGateEnabled(bool _Enabled);
    bool GateEnabled() const { return m_GateEnabled; }
    // Rows marked with the reason they were refused (row number from 0), shown until the next marks.
    void SetFaults(std::map<int, QString> _Faults);
    const std::string& SearchKeyOf(int _Row) const { return m_Keys[static_cast<std::size_t>(_Row)]; }
    // Something was typed into the row's name box: a name that differs from the row's user takes that
    // user out at once (UserLeft), before the edit is committed.
    void NameTyped(int _Row, const QString& _Text);
    // The texts after a change of language.
    void Retext();
    // The accessible name of a cell's editor, e.g. "12. felhasználó neve". A cell itself is named by its
    // content, as item views name theirs, with its column header beside it.
    QString AccessibleName(int _Row, int _Column) const;

    int rowCount(const QModelIndex& _Parent = {}) const override;
    int columnCount(const QModelIndex& _Parent = {}) const override;
    QVariant data(const QModelIndex& _Index, int _Role) const override;
    bool setData(const QModelIndex& _Index, const QVariant& _Value, int _Role) override;
    Qt::ItemFlags flags(const QModelIndex& _Index) const override;
    QVariant headerData(int _Section, Qt::Orientation _Orientation, int _Role) const override;

signals:
    // The user left the row: renamed or its name emptied.
    void UserLeft(const QString& _Name);

private:
    QVariant DisplayValue(const TTelefonRekord& _Row, int _RowNumber, int _Column) const;
    QVariant SortValue(const TTelefonRekord& _Row, int _RowNumber, int _Column) const;
    QVariant Background(int _Row, int _Column) const;
    void UpdateKey(int _Row);
    int ShownCount() const;

    std::vector<TTelefonRekord> m_Rows;
    std::vector<std::string> m_Keys;
    std::map<int, QString> m_Faults;
    int m_Shown = MinimumShown;
    bool m_GateEnabled = false;
};
