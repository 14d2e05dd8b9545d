/*
 * Makes, fills and reads back the editors for the user list's phone, name and gate cells, leaving
 * other columns to Qt's standard delegate. The view calls createEditor, then setEditorData, and
 * setModelData when the edit is committed; the last two tell the editors apart by their widget
 * class. Names also reach the model while they are typed.
 */
#include "ui/UserListDelegate.h"

#include "business/UserRules.h"
#include "ui/NumberGrid.h"
#include "ui/UserListModel.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Asks for the model's own row number instead of using the index's row, so it holds even if a
// sorting proxy stands between. An index without this data gives 0.
int RowOf(const QModelIndex& _Index) {
    return _Index.data(TUserListModel::RowRole).toInt();
}

} // namespace

TUserListDelegate::TUserListDelegate(TUserListModel& _Rows, QObject* _Parent)
    : QStyledItemDelegate(_Parent), m_Rows(_Rows) {}

QWidget* TUserListDelegate::createEditor(QWidget* _Parent, const QStyleOptionViewItem& _Option,
                                         const QModelIndex& _Index) const {
    QWidget* editor = nullptr;
    switch (_Index.column()) {
    case TUserListModel::colPhone:
        editor = new TNumberGrid("acgTel", TNumberGrid::PhoneCells, true, _Parent);
        break;
    case TUserListModel::colName: {
        auto* box = new QLineEdit(_Parent);
        box->setObjectName("edUserName");
        box->setMaxLength(static_cast<int>(MaxTypedNameLength));
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        const int row = RowOf(_Index);
        // textEdited reports the user's typing and not the text put in by setEditorData. The row
        // is captured by value, as the index reference does not outlive this call.
        connect(box, &QLineEdit::textEdited, this,
                [this, row](const QString& _Text) { m_Rows.NameTyped(row, _Text); });
        editor = box;
        break;
    }
    case TUserListModel::colGate: {
        auto* gates = new QComboBox(_Parent);
        gates->setObjectName("cbGate");
        for (const char* gate : GateTexts) {
            gates->addItem(gate);
        }
        editor = gates;
        break;
    }
    default:
        return QStyledItemDelegate::createEditor(_Parent, _Option, _Index);
    }
    editor->setAccessibleName(m_Rows.AccessibleName(RowOf(_Index), _Index.column()));
    return editor;
}

void TUserListDelegate::setEditorData(QWidget* _Editor, const QModelIndex& _Index) const {
    const QString value = _Index.data(Qt::EditRole).toString();
    if (auto* grid = qobject_cast<TNumberGrid*>(_Editor)) {
        grid->Write(value);
        // Puts the cursor after the last character, or on the last cell when the grid is full: in
        // 12 cells, 5 characters give cell 5 and 12 give cell 11.
        grid->SetCursor(std::min<int>(static_cast<int>(grid->Read().size()), grid->CellCount() - 1));
    } else if (auto* gates = qobject_cast<QComboBox*>(_Editor)) {
        gates->setCurrentIndex(GateListIndex(m_Rows.Row(RowOf(_Index)).User.Gate));
    } else {
        QStyledItemDelegate::setEditorData(_Editor, _Index);
    }
}

void TUserListDelegate::setModelData(QWidget* _Editor, QAbstractItemModel* _Model,
                                     const QModelIndex& _Index) const {
    if (auto* grid = qobject_cast<TNumberGrid*>(_Editor)) {
        _Model->setData(_Index, grid->Read(), Qt::EditRole);
    } else if (auto* gates = qobject_cast<QComboBox*>(_Editor)) {
        // The model gets the position in the gate list, not a TGate; no selection is -1 and
        // becomes 0, "A".
        _Model->setData(_Index, std::max(gates->currentIndex(), 0), Qt::EditRole);
    } else {
        QStyledItemDelegate::setModelData(_Editor, _Model, _Index);
    }
}

void TUserListDelegate::updateEditorGeometry(QWidget* _Editor, const QStyleOptionViewItem& _Option,
                                             const QModelIndex&) const {
    _Editor->setGeometry(_Option.rect);
}
