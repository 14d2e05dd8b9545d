#include "ui/UserPage.h"

#include "business/BusinessFacade.h"
#include "business/UserUploadCheck.h"
#include "business/UsersFileLoad.h"
#include "common/TextMessage.h"
#include "connection/ConnectionControl.h"
#include "ui/FileDialog.h"
#include "ui/FilterBox.h"
#include "ui/FormMain.h"
#include "ui/ItemTable.h"
#include "ui/LoadingIndicator.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"
#include "ui/NumberGrid.h"
#include "ui/SettingsPage.h"
#include "ui/UserListDelegate.h"
#include "ui/UserListFilter.h"
#include "ui/UserListHeader.h"
#include "ui/UserListModel.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <map>

namespace {

constexpr int RowHeight = 30;
constexpr int ProgressStep = 64; // rows between two reports to the loading indicator
constexpr std::size_t ListedNames = 10;
// The users file holds at most 1000 users, as the business manager's list does.
constexpr int FileCapacity = 1001;
// Used while there is no connection manager or it reports no positive user count.
constexpr int DefaultCapacity = 1000;

QString Text(const std::string& _Value) {
    return QString::fromStdString(_Value);
}

// A message of the core in the current language.
QString Text(const TTextMessage& _Message) {
    return QString::fromStdString(RenderMessage(_Message));
}

QPushButton* Button(const char* _Name, const QString& _Text) {
    auto* button = new QPushButton(_Text);
    button->setObjectName(_Name);
    button->setMinimumHeight(28);
    return button;
}

// "Anna, Béla, … and 37 more".
QString NameList(const std::vector<std::string>& _Names) {
    // Keeps the question short: of 47 names the first 10 are written out and the other 37 only
    // counted.
    QStringList shown;
    for (std::size_t i = 0; i < _Names.size() && i < ListedNames; ++i) {
        shown << Text(_Names[i]);
    }
    QString text = shown.join(", ");
    if (_Names.size() > ListedNames) {
        text += " " + MainTexts::Container("TXT_TELUP_MORE").arg(_Names.size() - ListedNames);
    }
    return text;
}

int ModuleCapacity(const TConnectionControl& _Connection) {
    const int capacity = _Connection.MaxUserCount();
    return capacity > 0 ? capacity : DefaultCapacity;
}

} // namespace

TUserPage::TUserPage(TFormMain& _Main, TBusinessFacade& _Business)
    : m_Main(_Main), m_Business(_Business), m_Rows(new TUserListModel(this)),
      m_Filter(new TUserListFilter(*m_Rows, this)) {
    setObjectName("PanPhone");
    edUserFilter = FilterBox::Create("edUserFilter");
    CreateList();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edUserFilter);
    layout->addWidget(VPA_TelefonPanel, 1);
    layout->addWidget(CreateButtons());
    BetoltPanel = new TLoadingIndicator(this);
    ConnectControls();
    Retext();
}

void TUserPage::CreateList() {
    VPA_TelefonPanel = new TItemTable;
    VPA_TelefonPanel->setObjectName("VPA_TelefonPanel");
    Header1 = new TUserListHeader(TUserListModel::colMaster, TUserListModel::colGate, VPA_TelefonPanel);
    VPA_TelefonPanel->setHorizontalHeader(Header1);
    VPA_TelefonPanel->setModel(m_Filter);
    VPA_TelefonPanel->setItemDelegate(new TUserListDelegate(*m_Rows, VPA_TelefonPanel));
    VPA_TelefonPanel->verticalHeader()->hide();
    VPA_TelefonPanel->verticalHeader()->setDefaultSectionSize(RowHeight);
    VPA_TelefonPanel->setSelectionMode(QAbstractItemView::SingleSelection);
    VPA_TelefonPanel->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    VPA_TelefonPanel->setWordWrap(false);
    VPA_TelefonPanel->setSortingEnabled(true);
    VPA_TelefonPanel->sortByColumn(TUserListModel::colIndex, Qt::AscendingOrder);
    // The phone cell's editor, the 16-cell grid, must fit into it at every font and scale.
    const int phoneWidth = std::max(200, TNumberGrid("acgTel").sizeHint().width() + 2);
    const std::pair<int, int> widths[] = {
        {TUserListModel::colIndex, 84},   {TUserListModel::colPhone, phoneWidth},
        {TUserListModel::colName, 200},   {TUserListModel::colMaster, 80},
        {TUserListModel::colAllTime, 64}, {TUserListModel::colGate, 64}};
    for (const auto& [column, width] : widths) {
        Header1->resizeSection(column, width);
    }
    Header1->setStretchLastSection(true);
    VPA_TelefonPanel->setMinimumWidth(747);
}

QWidget* TUserPage::CreateButtons() {
    sbtTelLoad = Button("sbtTelLoad", "Betöltés fájlból");
    sbtTelSave = Button("sbtTelSave", "Mentés fájlba");
    sbtTelDownload = Button("sbtTelDownload", "Beolvasás a modulból");
    sbtTelUpload = Button("sbtTelUpload", "Átöltés a modulba");
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* button : {sbtTelLoad, sbtTelSave, sbtTelDownload, sbtTelUpload}) {
        layout->addWidget(button);
    }
    layout->addStretch(1); // as on the other pages
    return row;
}

void TUserPage::ConnectControls() {
    connect(edUserFilter, &QLineEdit::textChanged, m_Filter, &TUserListFilter::SetFilterText);
    // A renamed user leaves the business list here under the old name. The new name gets there
    // only with HandToBusiness, at the next upload or save.
    connect(m_Rows, &TUserListModel::UserLeft, this,
            [this](const QString& _Name) { m_Business.DeleteUser(_Name.toStdString()); });
    connect(sbtTelLoad, &QPushButton::clicked, this, &TUserPage::sbtTelLoadClick);
    connect(sbtTelSave, &QPushButton::clicked, this, &TUserPage::sbtTelSaveClick);
    connect(sbtTelDownload, &QPushButton::clicked, this, &TUserPage::sbtTelDownloadClick);
    connect(sbtTelUpload, &QPushButton::clicked, this, &TUserPage::sbtTelUploadClick);
}

void TUserPage::Retext() {
    FilterBox::Retext(edUserFilter, MainTexts::Container("TXT_USER_FILTER"),
                      MainTexts::Container("TXT_ACC_USER_FILTER"));
    VPA_TelefonPanel->setAccessibleName(MainTexts::Container("TXT_ACC_USER_LIST"));
    Header1->SetGroupText(MainTexts::Container("HEADER_PERMITS"));
    m_Rows->Retext();
}

void TUserPage::showEvent(QShowEvent* _Event) {
    QWidget::showEvent(_Event);
    // Read again at each showing, as the mode may have been changed on the settings page in the
    // meantime.
    m_Rows->SetGateEnabled(m_Main.PanModulSettings->SelectedMode() == 1);
}

// An open cell editor writes its value to the model when it loses the focus. Without this call an
// upload or save would miss the cell still being edited.
void TUserPage::CommitEditing() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

void TUserPage::TelDownloaded() {
    BetoltPanel->Begin();
    const std::vector<TUserData> users = m_Business.UsersSnapshot();
    const std::size_t taken = std::min<std::size_t>(users.size(), TUserListModel::RowCapacity);
    std::vector<TTelefonRekord> rows(TUserListModel::RowCapacity);
    for (std::size_t i = 0; i < taken; ++i) {
        TTelefonRekord& row = rows[i];
        row.User = users[i];
        // The row's gate is the list's name of it: a user of neither output shows as "B".
        row.User.Gate = GateOfLetters(GateName(users[i].Gate));
        row.User.Operation = oNone;
        row.NameBackup = users[i].Name;
        if (i % ProgressStep == 0) {
            BetoltPanel->Progress(static_cast<int>(i * 100 / taken));
        }
    }
    m_Rows->SetRows(std::move(rows));
    m_LeftOut.reset();
    BetoltPanel->End();
}

void TUserPage::sbtTelDownloadClick() {
    CommitEditing();
    m_Main.BeginOperation(otReadUsers, [this] { m_Business.Read(dtUsers); });
}

std::vector<TFileUser> TUserPage::NamedUsers(std::vector<int>& _RowNumbers,
                                             std::vector<bool>& _AsRead) const {
    std::vector<TFileUser> users;
    _RowNumbers.clear();
    _AsRead.clear();
    const bool imported = m_Business.UsersImported();
    for (int i = 0; i < TUserListModel::RowCapacity; ++i) {
        const TTelefonRekord& row = m_Rows->Row(i);
        if (row.User.Name.empty()) {
            continue;
        }
        TFileUser user{row.User, {"TXT_USER_ROW", {std::to_string(i + 1)}}, static_cast<std::size_t>(i)};
        if (user.User.Recorder.empty()) {
            user.User.Recorder = ProgramRecorder;
        }
        user.User.Operation = oAdd;
        user.User.ExistsInModule = false;
        users.push_back(std::move(user));
        _RowNumbers.push_back(i);
        // A row as it was downloaded is the module's own: it is not sent, so the entry rules do not stop it.
        _AsRead.push_back(!imported && row.User.Operation == oNone && row.NameBackup == row.User.Name);
    }
    return users;
}

bool TUserPage::RowsAllowed(const std::vector<TFileUser>& _Users, const std::vector<int>& _RowNumbers,
                            const std::vector<bool>& _AsRead, int _Capacity) {
    const std::vector<TUploadFault> faults = UserUploadFaults(_Users, _Capacity, true, _AsRead);
    std::map<int, QString> marks;
    QStringList lines;
    for (const TUploadFault& fault : faults) {
        if (fault.Index) {
            marks.emplace(_RowNumbers[*fault.Index], Text(fault.Reason));
            lines << Text(RenderUploadFault(_Users, fault));
            continue;
        }
        lines << Text(fault.Reason);
        // A list too long for the module: the rows that do not fit.
        for (std::size_t i = static_cast<std::size_t>(std::max(_Capacity - 1, 0)); i < _RowNumbers.size();
             ++i) {
            marks.emplace(_RowNumbers[i], Text(fault.Reason));
        }
    }
    m_Rows->SetFaults(marks);
    if (faults.empty()) {
        return true;
    }
    const int first = marks.empty() ? -1 : marks.begin()->first;
    if (first >= 0) {
        QModelIndex shown = m_Filter->mapFromSource(m_Rows->index(first, TUserListModel::colName));
        if (!shown.isValid()) {
            edUserFilter->clear();
            shown = m_Filter->mapFromSource(m_Rows->index(first, TUserListModel::colName));
        }
        VPA_TelefonPanel->scrollTo(shown);
        VPA_TelefonPanel->setCurrentIndex(shown);
    }
    ShowError(MainTexts::Container("TXT_TELUP_REFUSED") + "\n" + lines.join('\n'));
    return false;
}

void TUserPage::HandToBusiness(const std::vector<TFileUser>& _Users) {
    m_Rows->FillEmptyRecorders(ProgramRecorder);
    for (const TFileUser& file : _Users) {
        m_Business.AddOrModifyUser(file.User);
    }
}

QString TUserPage::UnnamedRowsText() const {
    QStringList rows;
    for (int i = 0; i < TUserListModel::RowCapacity; ++i) {
        const TTelefonRekord& row = m_Rows->Row(i);
        if (row.User.Name.empty() && !row.User.PhoneNumber.empty()) {
            rows << QString::number(i + 1) + ".";
        }
    }
    return rows.isEmpty() ? QString() : MainTexts::Container("TXT_TELUP_UNNAMED").arg(rows.join(", "));
}

QString TUserPage::UploadSummary(const std::vector<TFileUser>& _Users, const TUserChanges* _Changes) const {
    QStringList lines{MainTexts::Container("TXT_TELUP_CONFIRM"), QString()};
    if (!_Changes) {
        std::vector<std::string> names;
        for (const TFileUser& user : _Users) {
            names.push_back(user.User.Name);
        }
        lines << MainTexts::Container("TXT_TELUP_REPLACE").arg(names.size()).arg(NameList(names));
    } else if (_Changes->Empty()) {
        lines << MainTexts::Container("TXT_TELUP_NO_CHANGES");
    } else {
        const std::pair<const char*, const std::vector<std::string>*> groups[] = {
            {"TXT_TELUP_ADDED", &_Changes->Added},
            {"TXT_TELUP_CHANGED", &_Changes->Changed},
            {"TXT_TELUP_DELETED", &_Changes->Deleted}};
        for (const auto& [key, names] : groups) {
            if (!names->empty()) {
                lines << MainTexts::Container(key).arg(names->size()).arg(NameList(*names));
            }
        }
    }
    if (!_Changes && m_LeftOut) {
        lines << QString() << Text(*m_LeftOut);
    }
    if (const QString unnamed = UnnamedRowsText(); !unnamed.isEmpty()) {
        lines << QString() << unnamed;
    }
    return lines.join('\n');
}

void TUserPage::Confirm(const QString& _Text, const std::function<void()>& _Upload) {
    ShowMyMessageDlg(_Text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                     {MainTexts::Constant("Yes"), MainTexts::Constant("No")}, MainTexts::Constant("Question"),
                     [_Upload](int _Answer) {
                         if (_Answer == mrYes) {
                             _Upload();
                         }
                     });
}

void TUserPage::sbtTelUploadClick() {
    CommitEditing();
    if (m_Main.StopPending()) {
        return;
    }
    std::vector<int> rowNumbers;
    std::vector<bool> asRead;
    const std::vector<TFileUser> users = NamedUsers(rowNumbers, asRead);
    if (!RowsAllowed(users, rowNumbers, asRead, ModuleCapacity(m_Main.Connection()))) {
        return;
    }
    if (m_Business.UsersImported()) {
        m_Rows->FillEmptyRecorders(ProgramRecorder);
        std::vector<TUserData> replacement;
        for (const TFileUser& user : users) {
            replacement.push_back(user.User);
        }
        Confirm(UploadSummary(users, nullptr), [this, replacement] {
            m_Main.BeginOperation(otWriteUsers,
                                  [this, replacement] { m_Business.ReplaceUsers(replacement); });
        });
        return;
    }
    HandToBusiness(users);
    const TUserChanges changes = m_Business.PendingUserChanges();
    Confirm(UploadSummary(users, &changes),
            [this] { m_Main.BeginOperation(otWriteUsers, [this] { m_Business.Write(dtUsers); }); });
}

void TUserPage::ShowUploadResult() {
    const TWriteSummary written = m_Business.LastOutcome().Written;
    QString text = MainTexts::Container("TXT_TELUP_DONE");
    // The backup line appears only if the write left a path.
    if (!written.BackupPath.empty()) {
        text += "\n" + MainTexts::Container("TXT_TELUP_BACKUP").arg(Text(written.BackupPath));
    }
    ShowMyMessageDlg(text, QMessageBox::Information, QMessageBox::Ok, {MainTexts::Constant("OK")},
                     MainTexts::Constant("Information"));
}

void TUserPage::sbtTelSaveClick() {
    CommitEditing();
    FileDialog::SaveFile(this, sbtTelSave->text(), m_Main.WorkDirectory(),
                         MainTexts::Container("TXT_USERS_SAVE_FILTER"), [this](const QString& _Chosen) {
                             if (_Chosen.isEmpty()) {
                                 return;
                             }
                             QString fileName = _Chosen;
                             if (QFileInfo(fileName).suffix().isEmpty()) {
                                 fileName += ".BRBU";
                             }
                             m_Main.SetWorkDirectory(QFileInfo(fileName).absolutePath());
                             std::vector<int> rowNumbers;
                             std::vector<bool> asRead;
                             const std::vector<TFileUser> users = NamedUsers(rowNumbers, asRead);
                             if (!RowsAllowed(users, rowNumbers, asRead, FileCapacity)) {
                                 return;
                             }
                             HandToBusiness(users);
                             const TFileReport report = m_Business.Save(dtUsers, fileName.toStdString());
                             if (!report.Success) {
                                 ShowError(Text(ReportError(report)));
                             }
                         });
}

void TUserPage::sbtTelLoadClick() {
    CommitEditing();
    FileDialog::OpenFile(this, sbtTelLoad->text(), m_Main.WorkDirectory(),
                         MainTexts::Container("TXT_USERS_OPEN_FILTER"), [this](const QString& _Chosen) {
                             if (!_Chosen.isEmpty()) {
                                 m_Main.SetWorkDirectory(QFileInfo(_Chosen).absolutePath());
                                 LoadFile(_Chosen);
                             }
                         });
}

void TUserPage::LoadFile(const QString& _FileName) {
    const auto load = std::make_shared<const TUsersFileLoad>(LoadUsersFile(_FileName.toStdString()));
    if (load->Error) {
        ShowError(Text(*load->Error));
        return;
    }
    if (load->BadLineCount == 0) {
        TakeFile(*load);
        return;
    }
    // The rest is loaded only when the user says so; the upload's confirmation names these lines again.
    QStringList lines{Text(BadLinesHeading(*load))};
    for (const TBadLine& line : load->BadLines) {
        lines << Text(line.Place) + ": " + Text(line.Reason);
    }
    if (load->BadLineCount > load->BadLines.size()) {
        lines << QStringLiteral("…");
    }
    lines << QString() << Text(LoadTheRestQuestion());
    ShowMyMessageDlg(lines.join('\n'), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                     {MainTexts::Constant("Yes"), MainTexts::Constant("No")}, MainTexts::Constant("Question"),
                     [this, load](int _Answer) {
                         if (_Answer == mrYes) {
                             TakeFile(*load);
                         }
                     });
}

void TUserPage::TakeFile(const TUsersFileLoad& _Load) {
    std::vector<TTelefonRekord> rows = m_Rows->TelefonRekordok();
    for (TTelefonRekord& row : rows) {
        const TGate gate = row.User.Gate;
        row = TTelefonRekord();
        row.User.Gate = gate;
    }
    for (const TFileUser& file : _Load.Users) {
        if (file.Row >= rows.size()) {
            continue;
        }
        TTelefonRekord& row = rows[file.Row];
        row.User = file.User;
        // The row's own mark: not edited since it was loaded.
        row.User.Operation = oNone;
        row.NameBackup = file.User.Name;
    }
    m_Rows->SetRows(std::move(rows));
    // The rows are the list now: a save must not add the users of the last download.
    m_Business.ForgetUsers();
    m_Business.SetUsersImported(true);
    m_LeftOut = LeftOutNote(_Load);
}

void TUserPage::ShowError(const QString& _Text) {
    ShowMyMessageDlg(_Text, QMessageBox::Critical, QMessageBox::Ok, {MainTexts::Constant("OK")},
                     MainTexts::Container("TXT_ERROR_TITLE"));
}
