#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>

class QLineEdit;
class QPushButton;
class QTableView;
class TBusinessFacade;
class TEventListModel;
class TFormLOGDownload;
class TFormMain;

// The event log page: the events of the last download in a read-only grid with a filter box over it,
// the download through the download dialog and the export of every downloaded event to a workbook, a
// CSV file or a text file. The download runs through the main window.
class TEventLogPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int NumberColumnWidth = 50;
    static constexpr int RowHeight = 21;

    TEventLogPage(TFormMain& _Main, TBusinessFacade& _Business);

    void AttachLogDownload(TFormLOGDownload* _FormLOGDownload);
    // The column titles, the filter box's hint and the accessible names, in the current language.
    void Retext();
    TEventListModel& Events() { return *m_Events; }

    QLineEdit* edLogFilter;
    QTableView* acgLOG;
    QPushButton* sbtLogDownload;
    QPushButton* sbtLOGSave;

public slots:
    // An event download ended well: its events into the grid.
    void LogDownloaded();

protected:
    bool eventFilter(QObject* _Watched, QEvent* _Event) override;

private:
    QTableView* CreateGrid();
    // Column 0 keeps its width; the others share the rest 18 : 18 : 25 : 37.5.
    void ApplyColumnWidths();
    void sbtLogDownloadClick();
    void LogDownloadClosed(int _Result);
    void sbtLOGSaveClick();
    void SaveEvents(const QString& _FileName, int _FilterIndex);
    static std::array<std::string, 4> Titles();

    TFormMain& m_Main;
    TBusinessFacade& m_Business;
    TEventListModel* m_Events;
    TFormLOGDownload* m_FormLOGDownload = nullptr;
};
