/*
 * Exercises the event log page and its download dialog. Most tests drive the whole main window
 * against a simulated module: Connect starts the module and then the program and opens the page,
 * and Download works the dialog and waits for the result. The outcome is read at both ends:
 * AskedPeriods takes the requested filters from the module's journal, and Cell takes the shown
 * text from the page's model. The journal is shared by all steps of a test, so it is cleared
 * before the step whose requests count. The FormLOGDownload tests at the end build the dialog
 * alone and check its input rules.
 */
#include "ui/EventLogPage.h"

#include "business/BusinessManager.h"
#include "connection/ConnectionManager.h"
#include "support/TempFolder.h"
#include "ui/ConnectionPage.h"
#include "ui/EventListModel.h"
#include "ui/FileDialog.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormMain.h"
#include "ui/Localization.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

using namespace std::chrono;

// Upper limit of a single wait. qWaitFor returns as soon as its condition holds, so a generous
// value costs time only in a test that fails.
constexpr int Wait = 20000; // ms

// Midnight at the start of _Day, zero-padded to a fixed width: 5 March 2024 gives "2024.03.05.
// 00:00:00". AddEvent cuts this text by position, so the width of the date part must not change.
std::string ModuleDay(year_month_day _Day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d.%02u.%02u. 00:00:00", static_cast<int>(_Day.year()),
                  static_cast<unsigned>(_Day.month()), static_cast<unsigned>(_Day.day()));
    return text;
}

// The LOG filter of the days from today + _First to today + _Last, as the module is asked for them.
std::string Period(int _First, int _Last) {
    // Both offsets name whole days that belong to the period, so the end is written as the
    // midnight after the last one. With _First = -3 and _Last = 0 on 10 March the limits are 7
    // March 00:00:00 and 11 March 00:00:00. The sum is done in sys_days, which carries over month
    // and year ends.
    const sys_days today(TFormLOGDownload::Today());
    return "${dtime}&t$'" + ModuleDay(today + days(_First)) + "'<AND>${dtime}&u$'" +
           ModuleDay(today + days(_Last + 1)) + "'";
}

// Reads through the model and not the view, so the row is the one left after filtering and no cell
// has to be scrolled into sight.
std::string Cell(const TEventListModel& _Model, int _Row, int _Column) {
    return _Model.index(_Row, _Column).data().toString().toStdString();
}

// Puts one event at ten in the morning of the day _DaysAgo before today straight into the module's
// LOG table. It returns void because ASSERT_TRUE can only be used in such a function.
void AddEvent(TModuleSimulator& _Module, const std::string& _Name, const std::string& _Phone,
              const std::string& _Description, int _DaysAgo = 0) {
    const year_month_day day(sys_days(TFormLOGDownload::Today()) - days(_DaysAgo));
    // The first 12 characters are the date with its last dot and the space, "2024.03.05. ", so the
    // hour can be appended directly.
    const std::string time = ModuleDay(day).substr(0, 12) + "10:00:00";
    ASSERT_TRUE(_Module.AddRow("LOG", "<class=CALL><name=" + _Name + "><phnr=" + _Phone + "><dtime=" + time +
                                          "><descr=" + _Description + ">"));
}

// Adds the steps shared by the page tests to the main window fixture. The accessors look their
// object up at each call, so a test holds no pointer of its own between steps.
class EventLogPageTest : public TMainWindowFixture {
protected:
    TEventLogPage& Page() { return *Main().PanLOG; }
    TFormLOGDownload& Dialog() { return m_Windows->FormLOGDownload(); }
    TEventListModel& Rows() { return Page().Events(); }

    // Connected over USB, on the event log page.
    void Connect(const std::function<void(TModuleSimulator&)>& _Prepare = {}, int _SeedEvents = 0) {
        // The configuration and the module are both in place before StartProgram, so the program
        // connects by itself at its start and no test has to click for it.
        WriteConfiguration("[USB]\nAuto=True\n");
        TModuleSimOptions options = DemoLike();
        options.SeedEvents = _SeedEvents;
        options.SeedEventDays = 3;
        StartModule(options);
        // Runs on the started module before the program exists, so the rows it adds are there for
        // the first download. An empty std::function is skipped, because calling it would throw.
        if (_Prepare) {
            _Prepare(*m_Module);
        }
        StartProgram();
        // Idle alone is also true before the first operation has begun. Asking for a counted
        // settings download as well makes the wait last until the connection's own download has
        // come and gone.
        ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        Main().sbtLog->click();
        // The frame stays disabled while the progress dialog lingers.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Page().sbtLogDownload->isEnabled(); }, Wait));
        // Drops the requests of the connecting phase, so that AskedPeriods sees only what the test
        // itself causes.
        m_Module->ClearJournal();
    }

    // Both the business layer and the main window must have finished. Looking at one of them only
    // could let a test go on while the other is still working on the same operation.
    bool Idle() {
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone;
    }

    // Opens the download dialog, lets _Choose set it and confirms it; waits for the download.
    void Download(const std::function<void(TFormLOGDownload&)>& _Choose = {}) {
        // The click returns with the dialog still open, so the test can set and confirm it in
        // plain sequence, without a timer working inside a nested event loop.
        Page().sbtLogDownload->click();
        ASSERT_TRUE(Dialog().isVisible());
        if (_Choose) {
            _Choose(Dialog());
        }
        // click() does nothing on a disabled button, so a choice the dialog refuses is caught here
        // and not later as a download that never came.
        ASSERT_TRUE(Dialog().sbtDownload->isEnabled());
        Dialog().sbtDownload->click();
        ASSERT_FALSE(Dialog().isVisible());
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        // The frame stays disabled while the progress dialog lingers.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Page().isEnabled(); }, Wait));
    }

    // The filters of the LOG requests the module got since the journal was cleared.
    std::vector<std::string> AskedPeriods() const {
        // A request reads "LOG::", the filter, then "::" again. For "LOG::abc::x" the second mark
        // is found at 8, so 8 - 5 = 3 characters are taken from position 5, giving "abc". Without
        // a second mark the length becomes huge and substr takes the rest of the text.
        std::vector<std::string> periods;
        for (const TSimJournalEntry& entry : m_Module->Journal()) {
            if (entry.Bytes.starts_with("LOG::")) {
                periods.push_back(entry.Bytes.substr(5, entry.Bytes.find("::", 5) - 5));
            }
        }
        return periods;
    }

    QString FilePath(const TTempFolder& _Folder, const char* _Name) const {
        return QString::fromStdString((_Folder.Path() / _Name).string());
    }
};

// Runs all choices in one program and one dialog. Each case clicks its own radio button first,
// since the dialog still holds the choice of the case before it.
TEST_F(EventLogPageTest, EachChoiceOfTheDialogAsksTheModuleForItsDays) {
    Connect();
    struct TCase {
        const char* Name;
        std::function<void(TFormLOGDownload&)> Choose;
        // Offsets in days from today, both ends included and negative for the past: yesterday is
        // -1 to -1.
        int First;
        int Last;
    };
    const std::vector<TCase> cases{
        {"today", [](TFormLOGDownload& _Dialog) { _Dialog.rbToday->click(); }, 0, 0},
        {"yesterday", [](TFormLOGDownload& _Dialog) { _Dialog.rbYesterday->click(); }, -1, -1},
        {"last 0 days",
         [](TFormLOGDownload& _Dialog) {
             _Dialog.rbLastDays->click();
             // Zero days back is still a valid question: it leaves today alone, the same period as
             // the first case.
             _Dialog.edDays->setText("0");
         },
         0, 0},
        {"last 3 days",
         [](TFormLOGDownload& _Dialog) {
             _Dialog.rbLastDays->click();
             // Today is added to the days counted back, so 3 covers four calendar days, from -3 to
             // 0.
             _Dialog.edDays->setText("3");
         },
         -3, 0},
        {"last 36500 days",
         [](TFormLOGDownload& _Dialog) {
             _Dialog.rbLastDays->click();
             // The largest number the days box accepts; the period must still be computed
             // correctly this far back.
             _Dialog.edDays->setText("36500");
         },
         -36500, 0},
        {"between dates",
         [](TFormLOGDownload& _Dialog) {
             _Dialog.rbDates->click();
             // The pickers push each other when the first date would pass the second. Setting -5
             // and then -2 keeps them in order at each step, so neither changes the other.
             _Dialog.dtp1->setDate(QDate::currentDate().addDays(-5));
             _Dialog.dtp2->setDate(QDate::currentDate().addDays(-2));
         },
         -5, -2},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        m_Module->ClearJournal();
        Download(test.Choose);
        const std::vector<std::string> periods = AskedPeriods();
        // The loop below would pass without checking anything if the module had been asked
        // nothing.
        ASSERT_FALSE(periods.empty());
        // However many requests the download takes, each must carry the same period.
        for (const std::string& period : periods) {
            EXPECT_EQ(period, Period(test.First, test.Last));
        }
    }
}

// Downloads once with a choice that is not the first one, then reopens the dialog and cancels it.
// The reopened dialog must show the former choice, the module must get no request and the grid
// must keep its row.
TEST_F(EventLogPageTest, TheDialogKeepsItsChoiceAndCancellingAsksNothing) {
    Connect([](TModuleSimulator& _Module) { AddEvent(_Module, "Kovács Éva", "+36301112222", "Gate A"); });
    Download([](TFormLOGDownload& _Dialog) {
        _Dialog.rbLastDays->click();
        _Dialog.edDays->setText("2");
    });
    // Makes sure that the grid holds the event before the cancel; otherwise finding it afterwards
    // would prove nothing.
    ASSERT_EQ(Cell(Rows(), 0, 3), "Kovács Éva");
    // The first download has left its own requests in the journal, and the check for an empty list
    // below is about the cancel alone.
    m_Module->ClearJournal();
    Page().sbtLogDownload->click();
    ASSERT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(Dialog().rbLastDays->isChecked());
    EXPECT_EQ(Dialog().edDays->text(), "2");
    Dialog().sbtCancel->click();
    // A download the cancel started would be followed by the window and run to its end here.
    ASSERT_TRUE(StatusTaken());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(AskedPeriods().empty());
    EXPECT_EQ(Cell(Rows(), 0, 3), "Kovács Éva") << "cancelling keeps the grid";
}

// Two downloads follow each other on the same page. The first compares the grid with the events
// held by the business layer, the second replaces 300 rows with the single row that stands for an
// empty result.
TEST_F(EventLogPageTest, ADownloadFillsNumberedRowsAndOneWithoutEventsLeavesOneNumberedRow) {
    Connect({}, 300);
    Download([](TFormLOGDownload& _Dialog) {
        // The events are seeded over 3 days, so three days back together with today takes in all
        // 300 of them.
        _Dialog.rbLastDays->click();
        _Dialog.edDays->setText("3");
    });
    // With no filter typed the rows stand in the order of this list, so row n of the grid is
    // compared with element n.
    const std::vector<TEvent> events = Business().GetEvents();
    ASSERT_EQ(events.size(), 300u);
    ASSERT_EQ(Rows().rowCount(), 300);
    // The first two, the middle and the last row are enough to show a shifted index or a list cut
    // short.
    for (const int row : {0, 1, 150, 299}) {
        SCOPED_TRACE(row);
        const TEvent& event = events[row];
        // Numbers start at 1, so row 0 shows "1" and row 299 shows "300".
        EXPECT_EQ(Cell(Rows(), row, 0), std::to_string(row + 1));
        EXPECT_EQ(Cell(Rows(), row, 1), event.Time);
        EXPECT_EQ(Cell(Rows(), row, 2), event.Phone);
        EXPECT_EQ(Cell(Rows(), row, 3), event.Name);
        EXPECT_EQ(Cell(Rows(), row, 4), event.Classification + ": " + event.Description);
    }

    // Dates far enough back to hold no event.
    Download([](TFormLOGDownload& _Dialog) {
        _Dialog.rbDates->click();
        _Dialog.dtp1->setDate(QDate::currentDate().addDays(-40));
        _Dialog.dtp2->setDate(QDate::currentDate().addDays(-30));
    });
    // A failed download could leave few rows too. The success status shows that the lone row is
    // the answer to a period without events.
    ASSERT_EQ(Business().LastOutcome().Status, osSuccess);
    ASSERT_EQ(Rows().rowCount(), 1);
    EXPECT_EQ(Cell(Rows(), 0, 0), "1");
    // The number is the only text in that row; the remaining columns stay empty.
    for (int column = 1; column < TEventListModel::Columns; ++column) {
        EXPECT_EQ(Cell(Rows(), 0, column), "") << column;
    }
}

// Unticking the automatic USB box drops the link, and ticking it again must bring the link and the
// button back without another click.
TEST_F(EventLogPageTest, TheDownloadButtonIsEnabledOnlyWhileConnected) {
    Connect();
    QCheckBox* autoUSB = Main().PanModemSettings->cbAutoUSB;
    autoUSB->setChecked(false);
    // The connection goes down in its own time, so the button is looked at only after the link is
    // gone and the window has taken the new state.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Connection().Connected(); }, Wait));
    ASSERT_TRUE(StatusTaken()); // the window has followed the drop
    EXPECT_FALSE(Page().sbtLogDownload->isEnabled());
    autoUSB->setChecked(true);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Page().sbtLogDownload->isEnabled(); }, Wait));
}

// A filtered grid keeps the number each event had in the full list and does not count the visible
// rows again. The search covers name, phone and the event text, ignoring case and accents.
TEST_F(EventLogPageTest, TheFilterShowsMatchingRowsWithTheirNumbers) {
    Connect([](TModuleSimulator& _Module) {
        AddEvent(_Module, "Kovács Éva", "+36301112222", "Gate A opened by call");
        AddEvent(_Module, "Nagy Péter", "+36209998877", "Unknown number");
        AddEvent(_Module, "Szabó Anna", "+36704445566", "Gate B opened by call");
    });
    // No choice is made, so the dialog is confirmed as it first opens; the three events of today
    // fall within that period.
    Download();
    ASSERT_EQ(Rows().rowCount(), 3);
    struct TCase {
        const char* Typed;
        // The expected first column from top to bottom. "opened by" matches the first and third
        // events and gives 1 and 3, not 1 and 2.
        std::vector<std::string> Numbers;
    };
    const std::vector<TCase> cases{
        {"kovacs", {"1"}},         // part of a name, case and accents ignored
        {"PÉTER", {"2"}},          // upper case with an accent
        {"4445", {"3"}},           // part of a phone number
        {"opened by", {"1", "3"}}, // the description
        {"call: unknown", {"2"}},  // the classification with the description
        {"xyz", {}},
        {"", {"1", "2", "3"}}, // cleared: all
    };
    // A text that matches nothing leaves no row at all, unlike a download without events, which
    // leaves one numbered row.
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Typed);
        // keyClicks adds to what is in the box, so the previous text is removed first. For the
        // empty case nothing is typed and the clearing alone has to bring all rows back.
        Page().edLogFilter->clear();
        QTest::keyClicks(Page().edLogFilter, QString::fromUtf8(test.Typed));
        std::vector<std::string> numbers;
        for (int row = 0; row < Rows().rowCount(); ++row) {
            numbers.push_back(Cell(Rows(), row, 0));
        }
        EXPECT_EQ(numbers, test.Numbers);
    }
}

TEST_F(EventLogPageTest, TheCsvExportQuotesCellsAndWritesEveryEventWhateverTheFilterShows) {
    Connect([](TModuleSimulator& _Module) {
        // One event covers two quoting rules: a name that contains quotation marks and a phone
        // number that is empty.
        AddEvent(_Module, "Kiss \"Pista\"", "", "Gate A");
        AddEvent(_Module, "Nagy Péter", "+36209998877", "Gate B");
    });
    Download();
    // Narrows the grid to one of the two events before saving, so a file with both shows that the
    // export does not go by the visible rows.
    Page().edLogFilter->setText("Nagy");
    ASSERT_EQ(Rows().rowCount(), 1);
    const TTempFolder folder;
    // Answers the file dialog in advance with a name and the index of the chosen filter entry.
    // Entry 1 stands for CSV, so the typed .txt must give way to .csv.
    FileDialog::SetNextFileName(FilePath(folder, "napló.txt"), 1);
    Page().sbtLOGSave->click();
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "napló.txt"));
    const std::string csv = ReadWholeFile(folder.Path() / "napló.csv");
    const std::vector<TEvent> events = Business().GetEvents();
    ASSERT_EQ(events.size(), 2u);
    // The file starts with the UTF-8 byte order mark, separates cells with semicolons and puts CR
    // LF between rows but not after the last one. An empty cell is written as two quotation marks.
    // A cell with quotation marks is enclosed and has them doubled, so Kiss "Pista" becomes "Kiss
    // ""Pista""". Other cells stay bare.
    EXPECT_EQ(csv, "\xEF\xBB\xBF\"\";Dátum/Idő;Telefon;Felhasználó;Esemény\r\n"
                   "1;" +
                       events[0].Time +
                       ";\"\";\"Kiss \"\"Pista\"\"\";CALL: Gate A\r\n"
                       "2;" +
                       events[1].Time + ";+36209998877;Nagy Péter;CALL: Gate B");
    // Saving also makes the folder of the file the program's work directory.
    EXPECT_EQ(Main().WorkDirectory().toStdString(), folder.Path().string());
}

// The extension comes from the filter entry and not from the typed name: 0 gives .xlsx, 1 gives
// .csv and 2 gives .txt. Only the last extension is replaced, so "c.d.xlsx" with entry 1 becomes
// "c.d.csv", and "b" simply gains one.
TEST_F(EventLogPageTest, TheChosenFilterEntryGivesTheFileItsExtension) {
    Connect([](TModuleSimulator& _Module) { AddEvent(_Module, "Nagy Péter", "+36209998877", "Gate B"); });
    Download();
    const TTempFolder folder;
    struct TCase {
        const char* Typed;
        int Entry;
        const char* Written;
    };
    for (const TCase& test :
         {TCase{"a.csv", 0, "a.xlsx"}, TCase{"b", 2, "b.txt"}, TCase{"c.d.xlsx", 1, "c.d.csv"}}) {
        SCOPED_TRACE(test.Typed);
        FileDialog::SetNextFileName(FilePath(folder, test.Typed), test.Entry);
        Page().sbtLOGSave->click();
        EXPECT_TRUE(std::filesystem::exists(folder.Path() / test.Written));
        // No second file may appear under the typed name. The first half of the condition excuses
        // a case whose typed name is already the final one, where the file has to exist.
        EXPECT_TRUE(test.Typed == std::string(test.Written) ||
                    !std::filesystem::exists(folder.Path() / test.Typed));
    }
    const std::string text = ReadWholeFile(folder.Path() / "b.txt");
    EXPECT_TRUE(text.find("Nagy Péter") != std::string::npos) << text;
    // An .xlsx file is a ZIP archive, and those begin with the letters PK. This tells a real
    // workbook from text saved under that extension.
    EXPECT_EQ(ReadWholeFile(folder.Path() / "a.xlsx").substr(0, 2), "PK");
}

TEST_F(EventLogPageTest, AnExportThatCannotBeWrittenSaysSo) {
    Connect();
    const TTempFolder folder;
    // The answer is queued before the click, because the error box is answered while the click is
    // still running. An answer no longer pending afterwards means that a box did appear and used
    // it.
    SetNextMessageAnswer(mrOk);
    FileDialog::SetNextFileName(FilePath(folder, "missing/x.csv"), 1);
    Page().sbtLOGSave->click();
    EXPECT_FALSE(NextMessageAnswerPending()) << "no error box";
    EXPECT_FALSE(LastMessageText().isEmpty());
    // The export must report the absent folder and not create it.
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

// The page and the dialog live through the change of language, so their texts must be replaced in
// place, accessible names included.
TEST_F(EventLogPageTest, TheColumnTitlesAndNamesFollowTheLanguage) {
    Connect();
    QHeaderView* header = Page().acgLOG->horizontalHeader();
    // Asks the model at each call, so every check sees the titles of the language selected at that
    // moment.
    const auto title = [&](int _Column) {
        return Page().acgLOG->model()->headerData(_Column, Qt::Horizontal).toString();
    };
    EXPECT_EQ(title(1), "Dátum/Idő");
    EXPECT_EQ(title(4), "Esemény");
    // 1033 selects the English texts; 1038 further down goes back to the Hungarian ones the
    // program started with.
    SelectLanguage(1033);
    EXPECT_EQ(title(1), "Date/Time");
    EXPECT_EQ(title(2), "Phone");
    EXPECT_EQ(title(3), "User");
    EXPECT_EQ(title(4), "Event");
    EXPECT_EQ(Page().edLogFilter->accessibleName(), "Event log filter");
    EXPECT_EQ(Dialog().edDays->accessibleName(), "Number of days");
    EXPECT_EQ(Dialog().rbToday->text(), "Today's events");
    EXPECT_EQ(Dialog().windowTitle(), "Event log query");
    SelectLanguage(1038);
    EXPECT_EQ(title(1), "Dátum/Idő");
    EXPECT_EQ(Dialog().edDays->accessibleName(), "Napok száma");
    // New titles must not resize the number column, whose width is fixed.
    EXPECT_EQ(header->sectionSize(0), TEventLogPage::NumberColumnWidth);
}

TEST_F(EventLogPageTest, EveryControlOfThePageAndTheDialogHasAnAccessibleName) {
    Connect();
    // The casts give both elements the same pointer type, which the braced list needs. The dialog
    // is searched without being opened, as its controls exist already.
    for (QWidget* window : {static_cast<QWidget*>(&Page()), static_cast<QWidget*>(&Dialog())}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Children without a name or with the "qt_" prefix are internal parts of Qt's own
            // widgets, and a label already carries its text, so none of them needs a name given by
            // the program.
            if (control->objectName().isEmpty() || control->objectName().startsWith("qt_") ||
                qobject_cast<QLabel*>(control)) {
                continue;
            }
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            ASSERT_TRUE(accessible);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << control->objectName().toStdString() << " " << control->metaObject()->className();
        }
    }
}

TEST_F(EventLogPageTest, TheColumnsShareTheWidthLeftByTheNumberColumn) {
    Connect();
    Main().resize(1100, 700);
    QTest::qWait(50); // the posted resize and layout events; nothing else is waited for
    QTableView& grid = *Page().acgLOG;
    // The width of the viewport leaves out the frame and a scroll bar, so this is the room the
    // four other columns really have.
    const int rest = grid.viewport()->width() - TEventLogPage::NumberColumnWidth;
    EXPECT_EQ(grid.columnWidth(0), TEventLogPage::NumberColumnWidth);
    // The cast cuts fractions off: with 1003 pixels to share, column 1 gets 180 of 180.54 and
    // column 3 gets 250 of 250.75. Column 4 is checked with a lower limit because it may be wider
    // than its share, and the total below must still fill the viewport exactly.
    EXPECT_EQ(grid.columnWidth(1), static_cast<int>(rest * 0.18));
    EXPECT_EQ(grid.columnWidth(3), static_cast<int>(rest * 0.25));
    EXPECT_GE(grid.columnWidth(4), static_cast<int>(rest * 0.375));
    int total = 0;
    for (int column = 0; column < 5; ++column) {
        total += grid.columnWidth(column);
    }
    EXPECT_EQ(total, grid.viewport()->width()) << "no gap at the right";
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), TEventLogPage::RowHeight);
}

// The dialog's own rules, without a module.

TEST(FormLOGDownload, TheDaysBoxEnablesTheDownloadOnlyWithAWholeNumberOfDaysWhileItIsChosen) {
    // The dialog is never shown in this test; enabled states and clicks work on it all the same.
    TFormLOGDownload dialog(nullptr);
    dialog.rbLastDays->click();
    EXPECT_TRUE(dialog.edDays->isEnabled());
    EXPECT_FALSE(dialog.dtp1->isEnabled());
    struct TCase {
        const char* Text;
        bool Valid;
    };
    // The accepted range is 0 to 36500, tried on both sides of each limit. The last text is too
    // large even for a 64-bit integer, so a failed conversion has to count as invalid too.
    for (const TCase& test :
         {TCase{"1", true}, TCase{"0", true}, TCase{"365", true}, TCase{"", false}, TCase{"abc", false},
          TCase{"2x", false}, TCase{"1.5", false}, TCase{"-1", false}, TCase{"36500", true},
          TCase{"36501", false}, TCase{"99999999", false}, TCase{"99999999999999999999", false}}) {
        SCOPED_TRACE(test.Text);
        // The inner loop leaves another choice selected and the box disabled, so each round starts
        // by choosing the days again.
        dialog.rbLastDays->click();
        dialog.edDays->setText(test.Text);
        // The check of the box, the state of the button and the presence of a period must agree,
        // or the button could be clicked with no period to ask for.
        EXPECT_EQ(dialog.edDaysValid(), test.Valid);
        EXPECT_EQ(dialog.sbtDownload->isEnabled(), test.Valid);
        EXPECT_EQ(dialog.Days(TFormLOGDownload::Today()).has_value(), test.Valid);
        // With another choice the days box is not used, so whatever is left in it must not hold
        // the download back.
        for (QRadioButton* other : {dialog.rbToday, dialog.rbYesterday, dialog.rbDates}) {
            other->click();
            EXPECT_TRUE(dialog.sbtDownload->isEnabled()) << other->objectName().toStdString();
            EXPECT_FALSE(dialog.edDays->isEnabled());
        }
    }
    // The date choice was the last one clicked in the loop, which is why both pickers are enabled
    // here.
    EXPECT_TRUE(dialog.dtp1->isEnabled() && dialog.dtp2->isEnabled());
}

// A box that cannot be taken says why under it, in the window's language; an empty box or another choice
// needs no words.
TEST(FormLOGDownload, TheDaysBoxSaysWhyItRefusesANumber) {
    TFormLOGDownload dialog(nullptr);
    dialog.rbLastDays->click();
    struct TCase {
        const char* Text;
        const char* Reason; // empty: none shown
    };
    // Two reasons are told apart: a whole number above the limit names the limit, while a negative
    // number or other text is told that a whole number is needed.
    for (const TCase& test :
         {TCase{"99999999", "Legfeljebb 36500 nap eseményei kérhetők le."},
          TCase{"36501", "Legfeljebb 36500 nap eseményei kérhetők le."},
          TCase{"-1", "A napok száma egész szám legyen."}, TCase{"abc", "A napok száma egész szám legyen."},
          TCase{"", ""}, TCase{"36500", ""}}) {
        SCOPED_TRACE(test.Text);
        dialog.edDays->setText(test.Text);
        EXPECT_EQ(dialog.lbDaysFault->text().toStdString(), test.Reason);
        // isVisible would be false for any child of a dialog that is not shown. isVisibleTo tells
        // whether the label would appear once the dialog does.
        EXPECT_EQ(dialog.lbDaysFault->isVisibleTo(&dialog), *test.Reason != 0);
        EXPECT_EQ(dialog.edDays->accessibleDescription().toStdString(), test.Reason);
    }
    // The refused text stays in the box while another choice is made. Its message goes away with
    // the choice and must return with it, without any new typing.
    dialog.edDays->setText("99999999");
    dialog.rbToday->click();
    EXPECT_FALSE(dialog.lbDaysFault->isVisibleTo(&dialog));
    dialog.rbLastDays->click();
    EXPECT_TRUE(dialog.lbDaysFault->isVisibleTo(&dialog));
}

// The first date may never be later than the second. Whichever picker is changed wins, and the
// other one moves only when the order would be broken.
TEST(FormLOGDownload, TheDatePickersFollowEachOther) {
    TFormLOGDownload dialog(nullptr);
    const QDate today = QDate::currentDate();
    EXPECT_EQ(dialog.dtp1->date(), today);
    EXPECT_EQ(dialog.dtp2->date(), today);
    dialog.rbDates->click();
    dialog.dtp1->setDate(today.addDays(3));
    EXPECT_EQ(dialog.dtp2->date(), today.addDays(3)) << "the second date moves along";
    dialog.dtp2->setDate(today.addDays(-2));
    EXPECT_EQ(dialog.dtp1->date(), today.addDays(-2)) << "the first date moves back";
    dialog.dtp2->setDate(today);
    EXPECT_EQ(dialog.dtp1->date(), today.addDays(-2)) << "a later second date leaves the first";
    const auto days = dialog.Days(TFormLOGDownload::Today());
    ASSERT_TRUE(days);
    // The dates are converted because year_month_day values cannot be subtracted.
    // std::chrono::days is written in full since the local variable days hides the short name.
    EXPECT_EQ(sys_days(days->second) - sys_days(days->first), std::chrono::days(2));
}

} // namespace
