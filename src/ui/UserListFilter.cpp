#include "ui/UserListFilter.h"

#include "business/SearchText.h"
#include "ui/UserListModel.h"

TUserListFilter::TUserListFilter(TUserListModel& _Rows, QObject* _Parent)
    : QSortFilterProxyModel(_Parent), m_Rows(_Rows) {
    setSourceModel(&_Rows);
    setSortRole(TUserListModel::SortRole);
    setSortLocaleAware(true);
}

void TUserListFilter::SetFilterText(const QString& _Text) {
    std::string needle = SearchKey(_Text.trimmed().toStdString());
    if (needle == m_Needle) {
        return;
    }
    m_Needle = std::move(needle);
    invalidateRowsFilter();
}

bool TUserListFilter::filterAcceptsRow(int _SourceRow, const QModelIndex&) const {
    if (m_Needle.empty()) {
        return true;
    }
    return !m_Rows.Row(_SourceRow).Empty() && SearchMatches(m_Rows.SearchKeyOf(_SourceRow), m_Needle);
}

bool TUserListFilter::lessThan(const QModelIndex& _Left, const QModelIndex& _Right) const {
    // Empty rows stay below the users in either order.
    const bool leftEmpty = m_Rows.Row(_Left.row()).Empty();
    const bool rightEmpty = m_Rows.Row(_Right.row()).Empty();
    if (leftEmpty != rightEmpty && _Left.column() != TUserListModel::colIndex) {
        return sortOrder() == Qt::AscendingOrder ? rightEmpty : leftEmpty;
    }
    const QVariant left = _Left.data(TUserListModel::SortRole);
    const QVariant right = _Right.data(TUserListModel::SortRole);
    if (left.typeId() == QMetaType::QString) {
        if (const int order = left.toString().localeAwareCompare(right.toString()); order != 0) {
            return order < 0;
        }
    } else if (const QPartialOrdering order = QVariant::compare(left, right);
               order != QPartialOrdering::Equivalent) {
        return order == QPartialOrdering::Less;
    }
    // Rows of one value stay in the order of their numbers.
    return _Left.row() < _Right.row();
}
