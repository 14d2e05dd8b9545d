#include "ui/ItemTable.h"

TItemTable::TItemTable(QWidget* _Parent) : QTableView(_Parent) {
    setTabKeyNavigation(false);
}

// The accessible cells take their place on the screen from here: a hidden table's cells have none.
QRect TItemTable::visualRect(const QModelIndex& _Index) const {
    return isVisible() ? QTableView::visualRect(_Index) : QRect();
}

// An editor left by Tab or Shift+Tab commits its edit, and the focus moves on past the table instead of
// into the next cell's editor.
void TItemTable::closeEditor(QWidget* _Editor, QAbstractItemDelegate::EndEditHint _Hint) {
    const bool next = _Hint == QAbstractItemDelegate::EditNextItem;
    if (!next && _Hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(_Editor, _Hint);
        return;
    }
    QTableView::closeEditor(_Editor, QAbstractItemDelegate::NoHint);
    focusNextPrevChild(next);
}
