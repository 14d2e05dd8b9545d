#pragma once

#include <QTableView>

// A table view that keeps to the keyboard conventions of the other controls and tells assistive
// technology only what is on the screen:
// - Tab and Shift+Tab leave the table (also from a cell's editor, whose edit is kept); the arrow keys
//   move from cell to cell;
// - while the table is not shown (its page is hidden), none of its cells is showing.
class TItemTable : public QTableView {
    Q_OBJECT

public:
    explicit TItemTable(QWidget* _Parent = nullptr);

    QRect visualRect(const QModelIndex& _Index) const override;

protected:
    void closeEditor(QWidget* _Editor, QAbstractItemDelegate::EndEditHint _Hint) override;
};
