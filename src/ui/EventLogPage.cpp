/*
 * Lays the filter box, grid and two buttons out over one TEventListModel, which holds the events
 * that the grid shows and the export writes. A download starts at its button, which opens the
 * attached dialog; accepting that empties the grid and starts a read through the main window, and
 * LogDownloaded later fetches the events from the business layer. Saving goes from the file dialog
 * to SaveEvents, which settles the extension and exports. AttachLogDownload has to come first for
 * the download button to do anything.
 */
#include "ui/EventLogPage.h"

#include "business/BusinessFacade.h"
#include "business/ModuleFiles.h"
#include "ui/EventListModel.h"
#include "ui/FileDialog.h"
#include "ui/FilterBox.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormMain.h"
#include "ui/ItemTable.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"
#include "ui/NamedWidget.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The export's filter entries and the extension each gives the file.
const QString SaveFilter = "Excel (*.xlsx);;CSV (*.csv);;Text (*.txt)";
// Same order as the entries of SaveFilter, because the chosen filter's index picks the extension:
// index 1 gives csv.
constexpr std::array<const char*, 3> SaveExtensions{"xlsx", "csv", "txt"};
// Entry i belongs to grid column i + 1, as column 0 has a fixed width.
constexpr std::array<double, 4> ColumnShares{0.18, 0.18, 0.25, 0.375};
// In the order of columns 1 to 4. Retext and Titles both read these keys, which keeps the grid's
// and the export's titles alike.
constexpr std::array<const char*, 4> TitleKeys{"TXT_LOG_TIME", "TXT_LOG_TELEPHONE", "TXT_LOG_USER",
                                               "TXT_LOG_EVENT"};

void ClearFocus() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

// Replaces only the last suffix, its dot included: "a.b.txt" with "csv" gives "a.b.csv", and "a"
// gives "a.csv".
QString WithExtension(const QString& _FileName, const QString& _Extension) {
    const QString suffix = QFileInfo(_FileName).suffix();
    const QString base = suffix.isEmpty() ? _FileName : _FileName.chopped(suffix.size() + 1);
    return base + "." + _Extension;
}

} // namespace

TEventLogPage::TEventLogPage(TFormMain& _Main, TBusinessFacade& _Business)
    : m_Main(_Main), m_Business(_Business), m_Events(new TEventListModel(this)) {
    setObjectName("PanLOG");
    edLogFilter = FilterBox::Create("edLogFilter");
    sbtLogDownload = Named<QPushButton>("sbtLogDownload", "Beolvasás a modulból");
    sbtLOGSave = Named<QPushButton>("sbtLOGSave", "Mentés fájlba");
    sbtLogDownload->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->addWidget(sbtLogDownload);
    buttons->addWidget(sbtLOGSave);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(edLogFilter);
    layout->addWidget(CreateGrid(), 1);
    layout->addLayout(buttons);
    connect(edLogFilter, &QLineEdit::textChanged, m_Events, &TEventListModel::SetFilterText);
    connect(sbtLogDownload, &QPushButton::clicked, this, &TEventLogPage::sbtLogDownloadClick);
    connect(sbtLOGSave, &QPushButton::clicked, this, &TEventLogPage::sbtLOGSaveClick);
    // Has to follow CreateGrid, since Retext also names the grid.
    Retext();
}

QTableView* TEventLogPage::CreateGrid() {
    acgLOG = Named<TItemTable>("acgLOG");
    acgLOG->setModel(m_Events);
    acgLOG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    acgLOG->setSelectionBehavior(QAbstractItemView::SelectRows);
    acgLOG->setSelectionMode(QAbstractItemView::SingleSelection);
    acgLOG->setAlternatingRowColors(true);
    acgLOG->setWordWrap(false);
    acgLOG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    acgLOG->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* rows = acgLOG->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(RowHeight);
    rows->setDefaultSectionSize(RowHeight);
    QHeaderView* columns = acgLOG->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(0, QHeaderView::Fixed);
    columns->setHighlightSections(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths depend on the viewport rather than the page: it also narrows when the vertical
    // scroll bar appears, without the page being resized.
    acgLOG->viewport()->installEventFilter(this);
    return acgLOG;
}

// Call it once per dialog: a second call would connect again and run LogDownloadClosed twice for
// one closing.
void TEventLogPage::AttachLogDownload(TFormLOGDownload* _FormLOGDownload) {
    m_FormLOGDownload = _FormLOGDownload;
    connect(m_FormLOGDownload, &QDialog::finished, this, &TEventLogPage::LogDownloadClosed);
}

void TEventLogPage::Retext() {
    std::array<QString, 4> titles;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        titles[i] = MainTexts::Container(TitleKeys[i]);
    }
    m_Events->SetTitles(titles);
    FilterBox::Retext(edLogFilter, MainTexts::Container("TXT_LOG_FILTER_HINT"),
                      MainTexts::Container("TXT_ACC_LOG_FILTER"));
    acgLOG->setAccessibleName(MainTexts::Container("TXT_ACC_LOG_GRID"));
}

std::array<std::string, 4> TEventLogPage::Titles() {
    std::array<std::string, 4> titles;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        titles[i] = MainTexts::Container(TitleKeys[i]).toStdString();
    }
    return titles;
}

bool TEventLogPage::eventFilter(QObject* _Watched, QEvent* _Event) {
    if (_Watched == acgLOG->viewport() && _Event->type() == QEvent::Resize) {
        ApplyColumnWidths();
    }
    return QWidget::eventFilter(_Watched, _Event);
}

// Works on whole pixels: a viewport of 850 leaves 800, of which columns 1 to 3 get 144, 144 and
// 200, and the last one 312. A viewport narrower than the number column counts as no rest, so no
// width turns negative.
void TEventLogPage::ApplyColumnWidths() {
    const int rest = std::max(acgLOG->viewport()->width() - NumberColumnWidth, 0);
    acgLOG->setColumnWidth(0, NumberColumnWidth);
    int given = 0;
    for (std::size_t i = 0; i + 1 < ColumnShares.size(); ++i) {
        const int width = static_cast<int>(rest * ColumnShares[i]);
        acgLOG->setColumnWidth(static_cast<int>(i) + 1, width);
        given += width;
    }
    // The event column takes its share and the 1.5 % the shares leave, so no gap stays at the right.
    acgLOG->setColumnWidth(static_cast<int>(ColumnShares.size()), rest - given);
}

void TEventLogPage::LogDownloaded() {
    m_Events->SetEvents(m_Business.GetEvents());
}

void TEventLogPage::sbtLogDownloadClick() {
    ClearFocus();
    if (m_FormLOGDownload) {
        // open() returns at once; the result arrives in LogDownloadClosed through the finished
        // signal.
        m_FormLOGDownload->open();
    }
}

void TEventLogPage::LogDownloadClosed(int _Result) {
    if (_Result != QDialog::Accepted) {
        return;
    }
    // The old events go before the days are checked, so an accepted dialog without a usable range
    // also leaves the grid empty.
    m_Events->SetEvents({});
    const auto days = m_FormLOGDownload->Days(TFormLOGDownload::Today());
    if (!days || days->first > days->second) {
        return;
    }
    // The range is captured by value, so the operation does not depend on this method's locals
    // when it runs.
    m_Main.BeginOperation(otReadEvents,
                          [this, days] { m_Business.Read(dtEvents, days->first, days->second); });
}

void TEventLogPage::sbtLOGSaveClick() {
    ClearFocus();
    FileDialog::SaveFileAs(this, sbtLOGSave->text(), m_Main.WorkDirectory(), SaveFilter,
                           [this](const QString& _Chosen, int _FilterIndex) {
                               if (!_Chosen.isEmpty()) {
                                   SaveEvents(_Chosen, _FilterIndex);
                               }
                           });
}

// Clamping keeps the array access in range: index -1 counts as xlsx, 3 as txt. The folder is
// remembered before the export, so it is kept even when writing fails. The export takes Events(),
// not the shown rows, so the filter text does not narrow the file.
void TEventLogPage::SaveEvents(const QString& _FileName, int _FilterIndex) {
    const int entry = std::clamp(_FilterIndex, 0, static_cast<int>(SaveExtensions.size()) - 1);
    const QString fileName = WithExtension(_FileName, SaveExtensions[entry]);
    m_Main.SetWorkDirectory(QFileInfo(fileName).absolutePath());
    const TFileReport report = ExportEvents(fileName.toStdString(), m_Events->Events(), Titles());
    if (!report.Success) {
        ShowMyMessageDlg(QString::fromStdString(ReportError(report)), QMessageBox::Critical, QMessageBox::Ok,
                         {MainTexts::Constant("OK")}, MainTexts::Container("TXT_ERROR_TITLE"));
    }
}
