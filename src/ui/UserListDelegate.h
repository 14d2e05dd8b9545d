#pragma once

#include <QStyledItemDelegate>

class TUserListModel;

// The user list's cell editors: the phone number grid (the number grid's key rules), the name box (at
// most 24 characters, bold, whose every keystroke reaches the model at once) and the gate list. Each
// editor is named for its row, in the current language.
class TUserListDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    TUserListDelegate(TUserListModel& _Rows, QObject* _Parent = nullptr);

    QWidget* createEditor(QWidget* _Parent, const QStyleOptionViewItem& _Option,
                          const QModelIndex& _Index) const override;
    void setEditorData(QWidget* _Editor, const QModelIndex& _Index) const override;
    void setModelData(QWidget* _Editor, QAbstractItemModel* _Model, const QModelIndex& _Index) const override;
    void updateEditorGeometry(QWidget* _Editor, const QStyleOptionViewItem& _Option,
                              const QModelIndex& _Index) const override;

private:
    TUserListModel& m_Rows;
};
