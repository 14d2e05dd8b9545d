#include "ui/UserListFilter.h"

#include "business/SearchText.h"
#include "storage/NameCollation.h"
#include "ui/UserListModel.h"

namespace {

// The text a column sorts by, none for the columns that sort by a value.
const std::string* TextOf(const TUserListModel& _Rows, const QModelIndex& _Index) {
    const TUserData& user = _Rows.Row(_Index.row()).User;
    switch (_Index.column()) {
    case TUserListModel::colPhone:
        return &user.PhoneNumber;
    case TUserListModel::colName:
        return &user.Name;
    case TUserListModel::colRecorder:
        return &user.Recorder;
    default:
        return nullptr;
    }
}

} // namespace

TUserListFilter::TUserListFilter(TUserListModel& _Rows, QObject* _Parent)
    : QSortFilterProxyModel(_Parent), m_Rows(_Rows) {
    setSourceModel(&_Rows);
    setSortRole(TUserListModel::SortRole);
    // A row being edited stays where it is; the order and the filter are applied anew when asked for.
    setDynamicSortFilter(false);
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
    if (const std::string* leftText = TextOf(m_Rows, _Left)) {
        const std::string& rightText = *TextOf(m_Rows, _Right);
        if (NameLess(*leftText, rightText) || NameLess(rightText, *leftText)) {
            return NameLess(*leftText, rightText);
        }
    } else {
        const QPartialOrdering order =
            QVariant::compare(_Left.data(TUserListModel::SortRole), _Right.data(TUserListModel::SortRole));
        if (order != QPartialOrdering::Equivalent) {
            return order == QPartialOrdering::Less;
        }
    }
    // Rows of one value stay in the order of their numbers.
    return _Left.row() < _Right.row();
}
