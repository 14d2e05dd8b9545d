#pragma once

#include <QSortFilterProxyModel>
#include <string>

class TUserListModel;

// The user list as the filter box and the sorted column leave it: while a text is typed only the rows
// whose phone number or name holds it (case and accents ignored) are shown, empty rows none; the rows
// keep their numbers whatever the order.
class TUserListFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit TUserListFilter(TUserListModel& _Rows, QObject* _Parent = nullptr);

    void SetFilterText(const QString& _Text);
    bool Filtering() const { return !m_Needle.empty(); }

protected:
    bool filterAcceptsRow(int _SourceRow, const QModelIndex& _SourceParent) const override;
    bool lessThan(const QModelIndex& _Left, const QModelIndex& _Right) const override;

private:
    TUserListModel& m_Rows;
    std::string m_Needle;
};
