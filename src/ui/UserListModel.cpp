#include "ui/UserListModel.h"

#include "business/SearchText.h"
#include "ui/MainTexts.h"

#include <QColor>
#include <algorithm>

namespace {

const QColor OddRow(245, 245, 220);
const QColor EvenRow(236, 233, 216);
const QColor NameBackground(230, 230, 230);
const QColor RecorderBackground(241, 243, 199);
const QColor RefusedRow(255, 190, 190);
const QColor DisabledText(128, 128, 128);
constexpr char KeySeparator = '\x1f'; // never typed, so no search runs from the number into the name

QString Text(const std::string& _Value) {
    return QString::fromStdString(_Value);
}

bool IsCheckColumn(int _Column) {
    return _Column == TUserListModel::colMaster || _Column == TUserListModel::colAllTime;
}

} // namespace

TUserListModel::TUserListModel(QObject* _Parent)
    : QAbstractTableModel(_Parent), m_Rows(RowCapacity), m_Keys(RowCapacity) {
    // Even empty rows get a key, so that m_Keys matches m_Rows from the start.
    for (int i = 0; i < RowCapacity; ++i) {
        UpdateKey(i);
    }
}

void TUserListModel::SetRows(std::vector<TTelefonRekord> _Rows) {
    beginResetModel();
    // Pads a short list with empty rows and cuts a long one, so that the unchecked access in Row
    // holds for every number below RowCapacity.
    _Rows.resize(RowCapacity);
    m_Rows = std::move(_Rows);
    for (int i = 0; i < RowCapacity; ++i) {
        UpdateKey(i);
    }
    // The marks are kept by row number and would point at other users after the replacement.
    m_Faults.clear();
    m_Shown = ShownCount();
    endResetModel();
}

void TUserListModel::FillEmptyRecorders(const std::string& _Recorder) {
    for (int i = 0; i < RowCapacity; ++i) {
        TTelefonRekord& row = m_Rows[static_cast<std::size_t>(i)];
        if (!row.User.Name.empty() && row.User.Recorder.empty()) {
            row.User.Recorder = _Recorder;
            if (i < m_Shown) {
                emit dataChanged(index(i, colRecorder), index(i, colRecorder));
            }
        }
    }
}

void TUserListModel::SetGateEnabled(bool _Enabled) {
    if (_Enabled == m_GateEnabled) {
        return;
    }
    m_GateEnabled = _Enabled;
    emit dataChanged(index(0, colGate), index(m_Shown - 1, colGate));
}

void TUserListModel::SetFaults(std::map<int, QString> _Faults) {
    m_Faults = std::move(_Faults);
    emit dataChanged(index(0, 0), index(m_Shown - 1, ColumnCount - 1));
}

void TUserListModel::NameTyped(int _Row, const QString& _Text) {
    const std::string& user = Row(_Row).User.Name;
    if (!user.empty() && _Text.toStdString() != user) {
        emit UserLeft(Text(user));
    }
}

void TUserListModel::Retext() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    emit dataChanged(index(0, 0), index(m_Shown - 1, ColumnCount - 1));
}

int TUserListModel::rowCount(const QModelIndex& _Parent) const {
    return _Parent.isValid() ? 0 : m_Shown;
}

int TUserListModel::columnCount(const QModelIndex& _Parent) const {
    return _Parent.isValid() ? 0 : ColumnCount;
}

QVariant TUserListModel::data(const QModelIndex& _Index, int _Role) const {
    if (!_Index.isValid()) {
        return {};
    }
    const int rowNumber = _Index.row();
    const int column = _Index.column();
    const TTelefonRekord& row = Row(rowNumber);
    switch (_Role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return DisplayValue(row, rowNumber, column);
    case Qt::CheckStateRole:
        if (IsCheckColumn(column)) {
            return (column == colMaster ? row.User.Master : row.User.AllTime) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::BackgroundRole:
        return Background(rowNumber, column);
    case Qt::ForegroundRole:
        return column == colGate && !m_GateEnabled ? QVariant(DisabledText) : QVariant();
    case Qt::TextAlignmentRole:
        return column == colIndex ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case Qt::ToolTipRole: {
        const auto fault = m_Faults.find(rowNumber);
        return fault == m_Faults.end() ? QVariant() : QVariant(fault->second);
    }
    case RowRole:
        return rowNumber;
    case SortRole:
        return SortValue(row, rowNumber, column);
    default:
        return {};
    }
}

QVariant TUserListModel::DisplayValue(const TTelefonRekord& _Row, int _RowNumber, int _Column) const {
    switch (_Column) {
    case colIndex:
        return QString::number(_RowNumber + 1) + ".";
    case colPhone:
        return Text(_Row.User.PhoneNumber);
    case colName:
        return Text(_Row.User.Name);
    case colMaster:
        return QStringLiteral("Master");
    case colAllTime:
        return QStringLiteral("24h");
    case colGate:
        return QString(GateTexts[GateListIndex(_Row.User.Gate)]);
    default:
        return Text(_Row.User.Recorder);
    }
}

QVariant TUserListModel::SortValue(const TTelefonRekord& _Row, int _RowNumber, int _Column) const {
    switch (_Column) {
    case colMaster:
        return _Row.User.Master;
    case colAllTime:
        return _Row.User.AllTime;
    case colGate:
        return GateListIndex(_Row.User.Gate);
    case colIndex:
        return _RowNumber;
    default:
        return DisplayValue(_Row, _RowNumber, _Column);
    }
}

QVariant TUserListModel::Background(int _Row, int _Column) const {
    // A refused row is coloured across all its columns, so this test must come before those for
    // the name and recorder columns.
    if (m_Faults.contains(_Row)) {
        return RefusedRow;
    }
    if (_Column == colName) {
        return NameBackground;
    }
    if (_Column == colRecorder) {
        return RecorderBackground;
    }
    // The parity is that of the number from 0: the row shown as "1." is row 0 and gets EvenRow.
    return _Row % 2 == 1 ? OddRow : EvenRow;
}

QString TUserListModel::AccessibleName(int _Row, int _Column) const {
    // Indexed by column, so the order must follow TColumn; a new column needs its key at the same
    // place.
    static constexpr const char* Keys[] = {"TXT_ACC_USER_INDEX",   "TXT_ACC_USER_PHONE", "TXT_ACC_USER_NAME",
                                           "TXT_ACC_USER_MASTER",  "TXT_ACC_USER_24H",   "TXT_ACC_USER_GATE",
                                           "TXT_ACC_USER_RECORDER"};
    return MainTexts::Container(Keys[_Column]).arg(_Row + 1);
}

bool TUserListModel::setData(const QModelIndex& _Index, const QVariant& _Value, int _Role) {
    if (!_Index.isValid() || !(flags(_Index) & Qt::ItemIsEnabled)) {
        return false;
    }
    const int rowNumber = _Index.row();
    TUserData& row = m_Rows[static_cast<std::size_t>(rowNumber)].User;
    const TUserData before = row;
    const int column = _Index.column();
    if (_Role == Qt::CheckStateRole && IsCheckColumn(column)) {
        (column == colMaster ? row.Master : row.AllTime) = _Value.value<Qt::CheckState>() == Qt::Checked;
    } else if (_Role != Qt::EditRole) {
        return false;
    } else if (column == colPhone) {
        row.PhoneNumber = _Value.toString().toStdString();
    } else if (column == colName) {
        NameTyped(rowNumber, _Value.toString());
        row.Name = _Value.toString().toStdString();
    } else if (column == colGate && m_GateEnabled) {
        row.Gate = GateListGates[std::clamp(_Value.toInt(), 0, 2)];
    } else {
        return false;
    }
    if (row.PhoneNumber != before.PhoneNumber || row.Name != before.Name || row.Master != before.Master ||
        row.AllTime != before.AllTime || row.Gate != before.Gate) {
        row.Operation = oModify;
    }
    UpdateKey(rowNumber);
    emit dataChanged(index(rowNumber, 0), index(rowNumber, ColumnCount - 1));
    return true;
}

Qt::ItemFlags TUserListModel::flags(const QModelIndex& _Index) const {
    if (!_Index.isValid()) {
        return Qt::NoItemFlags;
    }
    const Qt::ItemFlags shown = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (_Index.column()) {
    case colPhone:
    case colName:
        return shown | Qt::ItemIsEditable;
    case colMaster:
    case colAllTime:
        return shown | Qt::ItemIsUserCheckable;
    case colGate:
        // Without ItemIsEnabled the view opens no editor on the gate, and setData refuses it as
        // well.
        return m_GateEnabled ? shown | Qt::ItemIsEditable : Qt::ItemIsSelectable;
    default:
        return shown;
    }
}

QVariant TUserListModel::headerData(int _Section, Qt::Orientation _Orientation, int _Role) const {
    if (_Orientation != Qt::Horizontal || _Role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(_Section, _Orientation, _Role);
    }
    switch (_Section) {
    case colIndex:
        return MainTexts::Container("HEADER_INDEX");
    case colPhone:
        return MainTexts::Container("HEADER_PHONE");
    case colName:
        return MainTexts::Container("HEADER_USER");
    case colMaster:
        return QStringLiteral("Master");
    case colAllTime:
        return QStringLiteral("24h");
    case colGate:
        return MainTexts::Container("TXT_USER_GATE");
    default:
        return MainTexts::Container("HEADER_PARENT");
    }
}

void TUserListModel::UpdateKey(int _Row) {
    const TUserData& user = Row(_Row).User;
    m_Keys[static_cast<std::size_t>(_Row)] = SearchKey(user.PhoneNumber + KeySeparator + user.Name);
}

int TUserListModel::ShownCount() const {
    // Gaps between users count as shown rows. If the last filled row is number 1009, 1010 rows are
    // shown; an empty list gives -1, thus MinimumShown.
    int last = -1;
    for (int i = 0; i < RowCapacity; ++i) {
        if (!Row(i).Empty()) {
            last = i;
        }
    }
    return std::max(MinimumShown, last + 1);
}
