#pragma once

#include "business/ModuleFiles.h"
#include "common/TextMessage.h"
#include "ui/TelefonRekord.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;
class TBusinessFacade;
class TFormMain;
class TLoadingIndicator;
class TUserListFilter;
class TUserListHeader;
class TUserListModel;
struct TUserChanges;
struct TUsersFileLoad;

// The user list page: the page's rows of users (phone number, name, Master, 24h, gate, recorder) with a
// filter box over them, exchanged with the business manager's user list for download, upload, save and
// load. Uploads and saves go through the core's checks first; a refused row is marked where it is.
class TUserPage : public QWidget {
    Q_OBJECT

public:
    TUserPage(TFormMain& _Main, TBusinessFacade& _Business);

    TUserListModel& Rows() { return *m_Rows; }
    TUserListFilter& Filter() { return *m_Filter; }
    // The texts built in code, in the current language.
    void Retext();

    QLineEdit* edUserFilter;
    TUserListHeader* Header1;
    QTableView* VPA_TelefonPanel;
    QPushButton* sbtTelLoad;
    QPushButton* sbtTelSave;
    QPushButton* sbtTelDownload;
    QPushButton* sbtTelUpload;
    TLoadingIndicator* BetoltPanel;

public slots:
    // A user download ended well (or a users file was loaded): the business manager's users onto the rows.
    void TelDownloaded();
    // A user upload ended well: the result with the backup kept of the module's users.
    void ShowUploadResult();

protected:
    void showEvent(QShowEvent* _Event) override;

private:
    QWidget* CreateButtons();
    void CreateList();
    void ConnectControls();
    void CommitEditing();

    void sbtTelDownloadClick();
    void sbtTelUploadClick();
    void sbtTelSaveClick();
    void sbtTelLoadClick();
    // Loads a users file of any kind; one with lines that cannot be loaded only when the user says so.
    void LoadFile(const QString& _FileName);
    // The file's users onto the rows, as the list to replace the module's.
    void TakeFile(const TUsersFileLoad& _Load);

    // The named rows as users, each with its row as its place, their row numbers, and whether each is as
    // it was downloaded.
    std::vector<TFileUser> NamedUsers(std::vector<int>& _RowNumbers, std::vector<bool>& _AsRead) const;
    // Marks the rows that the core's check refuses and names them in a message; true when none is.
    bool RowsAllowed(const std::vector<TFileUser>& _Users, const std::vector<int>& _RowNumbers,
                     const std::vector<bool>& _AsRead, int _Capacity);
    void HandToBusiness(const std::vector<TFileUser>& _Users);
    QString UploadSummary(const std::vector<TFileUser>& _Users, const TUserChanges* _Changes) const;
    QString UnnamedRowsText() const;
    void Confirm(const QString& _Text, const std::function<void()>& _Upload);
    void ShowError(const QString& _Text);

    TFormMain& m_Main;
    TBusinessFacade& m_Business;
    TUserListModel* m_Rows;
    TUserListFilter* m_Filter;
    // The lines of the file last loaded that will not be on the module; none after a download.
    std::optional<TTextMessage> m_LeftOut;
};
