/*
 * Drives the user list page inside the running program window against a simulated module, and
 * compares what the page shows with what the module holds afterwards. A test first calls Connect,
 * which fills the module, starts the program and downloads the users. It then edits rows through
 * the model or a cell's editor, or loads a file, and finishes with Upload or RefusedUpload.
 * Answers to message boxes and names for the file dialog are queued before the click that needs
 * them, and a queued answer that is no longer pending proves that a box was shown. Row arguments
 * count from 0, while the numbers the user sees count from 1.
 */
#include "ui/UserPage.h"

#include "business/BusinessManager.h"
#include "business/SearchText.h"
#include "business/UserRecord.h"
#include "support/PhoneDataFile.h"
#include "support/TempFolder.h"
#include "ui/FileDialog.h"
#include "ui/FormMain.h"
#include "ui/MainTexts.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/SettingsPage.h"
#include "ui/UserListFilter.h"
#include "ui/UserListHeader.h"
#include "ui/UserListModel.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <set>

namespace {

// Upper limit for one wait. QTest::qWaitFor returns as soon as its condition holds, so a generous
// limit costs time only when a test fails.
constexpr int Wait = 20000; // ms

// The recorder is deliberately not "BR Remoter", so a user seeded on the module can be told from
// one that the program recorded.
TUserData ModuleUser(const std::string& _Name, const std::string& _Phone) {
    TUserData user;
    user.Name = _Name;
    user.PhoneNumber = _Phone;
    user.Recorder = "Szerelo";
    user.Gate = gA;
    return user;
}

// Helpers that return a value check with EXPECT, because ASSERT returns from the enclosing
// function without a value and therefore compiles only in void ones such as Connect and SetText.
class UserPageTest : public TMainWindowFixture {
protected:
    TUserPage& Page() { return *Main().PanPhone; }
    // Rows() is the full model, where a row keeps its place; Shown() is the filtered and sorted
    // view of it. An index of one must be mapped before it is used with the other, as Cell() does.
    TUserListModel& Rows() { return Page().Rows(); }
    TUserListFilter& Shown() { return Page().Filter(); }

    // Connected to a module that holds _Users besides its own row, with the user list downloaded onto
    // the page. _Hardware: the module's kind ("BRM2L" holds 20 users).
    void Connect(const std::vector<TUserData>& _Users, const std::string& _Hardware = "BRM1L*#5") {
        // The configuration, the module and its users are all in place before StartProgram, so the
        // first connection already finds them.
        WriteConfiguration("[USB]\nAuto=True\n");
        TModuleSimOptions options = DemoLike();
        options.HardwareDescription = _Hardware;
        // No generated users, so the table holds just _Users and the module's own row and the
        // tests can compare whole sets of names.
        options.SeedUsers = 0;
        StartModule(options);
        for (const TUserData& user : _Users) {
            ASSERT_TRUE(m_Module->AddRow("USER", UserRecord(user)));
        }
        StartProgram();
        // Idle() alone could hold before the program has begun to talk to the module, so a counted
        // settings download is required as well.
        ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        Main().sbtPhone->click();
        Page().sbtTelDownload->click();
        // The wait ends at once if Idle() already holds, so it relies on the click having started
        // the download before it returns. The outcome is checked separately because a failed
        // operation also ends in the idle state.
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        ASSERT_EQ(Business().LastOutcome().Status, osSuccess);
    }

    // No operation runs, and the progress dialog has let go of the window.
    bool Idle() {
        // The business layer can be done before the window has taken its result, so both are
        // asked. The button matters too: Qt ignores click() on a disabled button, and the next
        // press would be lost.
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone &&
               Page().sbtTelUpload->isEnabled();
    }

    // Confirms the upload; returns the confirmation's text once the upload's result has come.
    QString Upload() {
        // Two boxes appear in turn. The first answer is used up during the click, by the
        // confirmation; the second is queued afterwards for the result box, which comes when the
        // operation has ended.
        SetNextMessageAnswer(mrYes);
        Page().sbtTelUpload->click();
        EXPECT_FALSE(NextMessageAnswerPending()) << "no confirmation was asked";
        // Read before waiting, because the result box will replace the last message's text.
        const QString confirmation = LastMessageText();
        SetNextMessageAnswer(mrOk);
        // Idle() is not enough here: the queued mrOk must also have been taken, which shows that
        // the result was announced.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !NextMessageAnswerPending() && Idle(); }, Wait));
        EXPECT_EQ(Business().LastOutcome().Status, osSuccess);
        return confirmation;
    }

    // An upload that the page refuses: an error box, no confirmation and nothing sent.
    QString RefusedUpload() {
        // The names and an empty journal are fixed before the click, so traffic from the earlier
        // download does not count as something the refused upload sent.
        const std::set<std::string> before = ModuleNames();
        m_Module->ClearJournal();
        SetNextMessageAnswer(mrOk);
        Page().sbtTelUpload->click();
        const QString error = LastMessageText();
        // An upload the click started would be followed by the window and run to its end here.
        EXPECT_TRUE(StatusTaken());
        // Only after any operation has ended do the journal and the names tell the whole story;
        // checking straight after the click could miss an upload that had just begun.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Business().OperationStatus() != osInProgress; }, Wait));
        EXPECT_TRUE(Idle());
        EXPECT_TRUE(m_Module->Journal().empty()) << "the module was sent something";
        EXPECT_EQ(ModuleNames(), before);
        return error;
    }

    // Reads the simulator's own table, not the page. The result is a set, so the order of the rows
    // does not matter and two rows of one name would count once.
    std::set<std::string> ModuleNames() const {
        std::set<std::string> names;
        for (const TSimRow& row : m_Module->Rows("USER")) {
            names.insert(row.Record.Value("name").value_or(""));
        }
        // The module's own row sits in the same table under this name and is not a user.
        names.erase("REMOTER");
        return names;
    }

    // Tells a missing user ("<missing>") from a user whose field is absent or empty (""). The name
    // must match exactly.
    std::string ModuleValue(const std::string& _Name, const char* _Field) const {
        for (const TSimRow& row : m_Module->Rows("USER")) {
            if (row.Record.Value("name") == _Name) {
                return row.Record.Value(_Field).value_or("");
            }
        }
        return "<missing>";
    }

    // Tests look a user up by name instead of assuming that the page keeps the order given to
    // Connect. The search runs to RowCapacity, not just over the rows shown, and gives the first
    // match or -1.
    int RowOf(const std::string& _Name) {
        for (int i = 0; i < TUserListModel::RowCapacity; ++i) {
            if (Rows().Row(i).User.Name == _Name) {
                return i;
            }
        }
        return -1;
    }

    // Turns a row of the full model into the view's index. For a row that the filter hides the
    // index is invalid.
    QModelIndex Cell(int _Row, int _Column) { return Shown().mapFromSource(Rows().index(_Row, _Column)); }

    // Opens the cell's editor with F2 and returns it.
    QWidget* Edit(int _Row, int _Column) {
        // F2 opens the editor of the current cell, so the cell is made current first. indexWidget
        // gives null when no editor opened, which is why callers check the pointer before typing.
        QTableView* view = Page().VPA_TelefonPanel;
        view->setCurrentIndex(Cell(_Row, _Column));
        QTest::keyClick(view, Qt::Key_F2);
        return view->indexWidget(Cell(_Row, _Column));
    }

    // Writes through the model as a finished edit, without an editor and so without its
    // keystroke-by-keystroke effects. setData must report true even when the value equals the old
    // one.
    void SetText(int _Row, int _Column, const QString& _Text) {
        ASSERT_TRUE(Rows().setData(Rows().index(_Row, _Column), _Text, Qt::EditRole));
    }

    // If the file is expected to raise a message, the caller queues the answer before this call,
    // since the box appears during the click.
    void LoadFile(const std::filesystem::path& _File) {
        FileDialog::SetNextFileName(QString::fromStdString(_File.string()));
        Page().sbtTelLoad->click();
    }

    // Asks the business layer's list, not the page's rows. The two can differ while a name is
    // being typed, which is what the rename and delete tests look at.
    bool UserKnown(const std::string& _Name) {
        const std::vector<std::string> names = Business().GetUserNames();
        return std::ranges::find(names, _Name) != names.end();
    }

    TTempFolder m_Folder;
};

// The store must react while the editor is still open, whereas the row changes only when the edit
// is committed. The module sees a rename: the new name carries the old phone number.
TEST_F(UserPageTest, ARenameTakesTheOldNameOutAtTheFirstKeystrokeAndTheUploadRenamesOnTheModule) {
    Connect({ModuleUser("Anna", "06301112222"), ModuleUser("Bela", "06302223333")});
    const int row = RowOf("Anna");
    ASSERT_GE(row, 0);
    auto* box = qobject_cast<QLineEdit*>(Edit(row, TUserListModel::colName));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), QString("%1. felhasználó neve").arg(row + 1));
    // Moves the cursor to the end without selecting, so the keys are appended: "Anna", then
    // "Annax", then "Annaxy". With the text selected, the first key would replace it.
    box->end(false);
    QTest::keyClick(box, 'x');
    EXPECT_FALSE(UserKnown("Anna")) << "the old name is still in the store after the first keystroke";
    QTest::keyClicks(box, "y");
    QTest::keyClick(box, Qt::Key_Return);
    // The editor's value may reach the model only after the key event has returned, hence a wait
    // and not a direct check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows().Row(row).User.Name == "Annaxy"; }, Wait));

    const QString confirmation = Upload();
    EXPECT_TRUE(confirmation.contains("Annaxy")) << confirmation.toStdString();
    // "Anna" is also the start of "Annaxy", so a plain search would be satisfied by the new name
    // alone. The old name has to be followed by a comma, a line end or the end of the text.
    EXPECT_TRUE(confirmation.contains("Anna,") || confirmation.contains("Anna\n") ||
                confirmation.endsWith("Anna"))
        << confirmation.toStdString();
    EXPECT_EQ(ModuleNames(), (std::set<std::string>{"Annaxy", "Bela"}));
    EXPECT_EQ(ModuleValue("Annaxy", "phnr"), "06301112222");
}

// Clearing the name counts as deleting the user, but the row itself stays with its phone number,
// even after the upload.
TEST_F(UserPageTest, EmptyingANameDeletesTheUserAtOnceAndOnTheModuleAtTheUpload) {
    Connect({ModuleUser("Anna", "06301112222"), ModuleUser("Bela", "06302223333")});
    const int row = RowOf("Bela");
    auto* box = qobject_cast<QLineEdit*>(Edit(row, TUserListModel::colName));
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_FALSE(UserKnown("Bela"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Rows().Row(row).User.Name.empty(); }, Wait));
    EXPECT_TRUE(Upload().contains("Bela"));
    EXPECT_EQ(ModuleNames(), (std::set<std::string>{"Anna"}));
    EXPECT_EQ(Rows().Row(row).User.PhoneNumber, "06302223333") << "the row keeps its number";
}

TEST_F(UserPageTest, ARowWithoutANameStaysButIsNeitherUploadedNorSavedAndAnEmptyRecorderIsTheProgram) {
    Connect({ModuleUser("Anna", "06301112222")});
    // Row 5 gets a number but no name, and row 6 gets both. The confirmation mentions row 5 under
    // its displayed number, "6.".
    SetText(5, TUserListModel::colPhone, "06309998888");
    SetText(6, TUserListModel::colPhone, "06307776666");
    SetText(6, TUserListModel::colName, "Cili");
    const QString confirmation = Upload();
    EXPECT_TRUE(confirmation.contains("6.")) << confirmation.toStdString();
    EXPECT_EQ(ModuleNames(), (std::set<std::string>{"Anna", "Cili"}));
    // No recorder was entered for Cili, so the program's own name is filled in, on the module as
    // well as in the row.
    EXPECT_EQ(ModuleValue("Cili", "mphnr"), "BR Remoter");
    EXPECT_EQ(Rows().index(6, TUserListModel::colRecorder).data().toString(), "BR Remoter");
    EXPECT_EQ(Rows().Row(5).User.PhoneNumber, "06309998888");

    const auto file = m_Folder.Path() / "users.BRBU";
    FileDialog::SetNextFileName(QString::fromStdString(file.string()));
    Page().sbtTelSave->click();
    const std::string saved = ReadWholeFile(file);
    EXPECT_NE(saved.find("Cili;06307776666;BR Remoter"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("06309998888"), std::string::npos) << saved;
}

TEST_F(UserPageTest, TheThirdLineOfACsvFillsTheSecondRowAndTheUploadReplacesTheModulesUsers) {
    Connect({ModuleUser("Anna", "06301112222")});
    const auto file = m_Folder.Path() / "import.csv";
    WriteWholeFile(file, "Index;Phone;Name;Gate;Master;AllTime;Recorder\r\n"
                         "1;06201234567;Dora;A;;X;Kati\r\n"
                         "3;06305556666;Elek;A+B;X;;Peti\r\n");
    Main().PanModulSettings->SelectMode(1);
    LoadFile(file);
    const QModelIndex second = Rows().index(1, TUserListModel::colIndex);
    EXPECT_EQ(second.data().toString(), "2.");
    EXPECT_EQ(Rows().Row(1).User.Name, "Elek");
    EXPECT_EQ(Rows().index(1, TUserListModel::colMaster).data(Qt::CheckStateRole), Qt::Checked);
    EXPECT_EQ(Rows().index(1, TUserListModel::colAllTime).data(Qt::CheckStateRole), Qt::Unchecked);
    EXPECT_EQ(Rows().index(1, TUserListModel::colGate).data().toString(), "A+B");
    EXPECT_TRUE(Business().UsersImported());

    const QString confirmation = Upload();
    EXPECT_TRUE(confirmation.contains("Dora") && confirmation.contains("Elek")) << confirmation.toStdString();
    // Anna is on the module but not in the file, so her absence shows a replacement and not a
    // merge. The imported mark is gone once the upload has succeeded.
    EXPECT_EQ(ModuleNames(), (std::set<std::string>{"Dora", "Elek"}));
    // Gate A+B means both outputs on: "1" for out1 and "1" for out2.
    EXPECT_EQ(ModuleValue("Elek", "out1") + ModuleValue("Elek", "out2"), "11");
    EXPECT_FALSE(Business().UsersImported());
}

// Nothing is uploaded in between, so the module still holds Anna; the saved file must nevertheless
// follow the rows on the page.
TEST_F(UserPageTest, ASaveAfterACsvImportWritesTheFilesUsersOnly) {
    Connect({ModuleUser("Anna", "06301112222")});
    const auto file = m_Folder.Path() / "import.csv";
    WriteWholeFile(file, "Index;Phone;Name;Gate;Master;AllTime;Recorder\r\n1;06201234567;Dora;A;;X;Kati\r\n");
    LoadFile(file);
    const auto saved = m_Folder.Path() / "saved.BRBU";
    FileDialog::SetNextFileName(QString::fromStdString(saved.string()));
    Page().sbtTelSave->click();
    const std::string text = ReadWholeFile(saved);
    EXPECT_NE(text.find("Dora"), std::string::npos) << text;
    EXPECT_EQ(text.find("Anna"), std::string::npos) << "the downloaded user is not on the page: " << text;
}

TEST_F(UserPageTest, AnUnreadableOrUnknownFileChangesNothing) {
    Connect({ModuleUser("Anna", "06301112222")});
    // One file has an extension the page can load but unusable content, the other an extension of
    // a different kind. Both must leave the rows and the imported mark alone.
    const auto broken = m_Folder.Path() / "short.BPD";
    WriteWholeFile(broken, "too short");
    const auto unknown = m_Folder.Path() / "users.txt";
    WriteWholeFile(unknown, "Anna;1;2\r\n");
    for (const auto& file : {broken, unknown}) {
        SetNextMessageAnswer(mrOk);
        LoadFile(file);
        EXPECT_FALSE(NextMessageAnswerPending()) << file << " gave no error";
        EXPECT_EQ(Rows().Row(0).User.Name, "Anna") << file;
        EXPECT_FALSE(Business().UsersImported()) << file;
    }
}

// The file readers' own reasons are in the window's language, as the rules' reasons are.
TEST_F(UserPageTest, AFileTheReaderRefusesOrALineItSkipsIsToldInHungarian) {
    Connect({ModuleUser("Anna", "06301112222")});
    const auto missing = m_Folder.Path() / "absent.BRBU";
    const auto shortData = m_Folder.Path() / "short.BPD";
    WriteWholeFile(shortData, "too short");
    const auto csv = m_Folder.Path() / "gate.csv";
    WriteWholeFile(csv, "Index;Phone;Name;Gate;Master;AllTime;Recorder\r\n"
                        "1;06201234567;Dora;A;;X;Kati\r\n"
                        "2;06305556666;Bea;C;;;\r\n"
                        "3;06305556667;Cili;A;y;;\r\n");
    const auto users = m_Folder.Path() / "users.BRBU";
    WriteWholeFile(users, "Dora;0620;;True;False;True;False\r\nBea;0630\r\n;0640;;True;True;True;True\r\n");
    const struct {
        std::filesystem::path File;
        std::vector<std::string> Texts;
    } cases[] = {
        {missing, {"Nincs ilyen fájl: " + missing.string() + "."}},
        {shortData, {"Egy telefonadat-fájl 65536 bájtos; ez 9 bájtos."}},
        {csv, {"3. sor: a kapu nem A, B vagy A+B", "4. sor: a(z) Master mező se nem \"X\", se nem üres"}},
        {users, {"2. sor: hétnél kevesebb mezőből áll", "3. sor: nincs felhasználónév"}},
    };
    for (const auto& c : cases) {
        // The first two files give a plain error and the last two ask whether to load the
        // remaining lines. mrNo closes either kind of box and keeps the good lines from being
        // loaded.
        SetNextMessageAnswer(mrNo);
        LoadFile(c.File);
        ASSERT_FALSE(NextMessageAnswerPending()) << c.File << ": nothing was said";
        const QString text = LastMessageText();
        for (const std::string& expected : c.Texts) {
            EXPECT_TRUE(text.contains(QString::fromStdString(expected))) << text.toStdString();
        }
        EXPECT_EQ(Rows().Row(0).User.Name, "Anna") << c.File;
        EXPECT_FALSE(Business().UsersImported()) << c.File;
    }
}

TEST_F(UserPageTest, ACsvSavedIsLoadedBackWithTheSameUsersFromTheFirstRow) {
    Connect({ModuleUser("Bela", "06302223333"), ModuleUser("anna", "06301112222"),
             ModuleUser("Cecil", "06303334444")});
    const std::vector<TUserData> before = Business().UsersSnapshot();
    const auto file = m_Folder.Path() / "export.csv";
    FileDialog::SetNextFileName(QString::fromStdString(file.string()));
    Page().sbtTelSave->click();
    // Damages the first row after saving, so the comparison below can succeed only if the load
    // really put the users back.
    SetText(0, TUserListModel::colName, "");
    LoadFile(file);
    ASSERT_EQ(before.size(), 3u);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Rows().Row(static_cast<int>(i)).User.Name, before[i].Name);
        EXPECT_EQ(Rows().Row(static_cast<int>(i)).User.PhoneNumber, before[i].PhoneNumber);
        EXPECT_EQ(Rows().Row(static_cast<int>(i)).User.Recorder, before[i].Recorder);
    }
    // Three users fill rows 0 to 2; a further filled row would mean that the load had left or
    // added something.
    EXPECT_TRUE(Rows().Row(3).Empty());
}

// One user still gives 1000 rows to type into; a longer file extends the table to its own length.
TEST_F(UserPageTest, A1024UserFileIsShownWholeAndATooLongListIsRefusedAtItsRows) {
    Connect({ModuleUser("Anna", "06301112222")});
    EXPECT_EQ(Rows().rowCount(), 1000);
    std::string csv = "header\r\n";
    for (int i = 1; i <= 1024; ++i) {
        // Each user gets a distinct name and number, for example "User1" with 06301000001, so that
        // the length of the list is the only thing to object to.
        csv += std::to_string(i) + ";0630" + std::to_string(1000000 + i) + ";User" + std::to_string(i) +
               ";A;;;\r\n";
    }
    const auto file = m_Folder.Path() / "many.csv";
    WriteWholeFile(file, csv);
    LoadFile(file);
    ASSERT_EQ(Rows().rowCount(), 1024);
    EXPECT_EQ(Shown().rowCount(), 1024);
    EXPECT_EQ(Rows().index(1023, TUserListModel::colName).data().toString(), "User1024");

    const QString error = RefusedUpload();
    EXPECT_TRUE(error.contains("1024")) << error.toStdString();
    // The complaint is attached to the surplus at the end of the list: the 1024th user has a
    // tooltip, the first has none.
    EXPECT_TRUE(
        Rows().index(1023, TUserListModel::colName).data(Qt::ToolTipRole).toString().contains("1024"));
    EXPECT_FALSE(Rows().index(0, TUserListModel::colName).data(Qt::ToolTipRole).isValid());
}

// The first keystroke already takes the old name out of the store, so Escape has to bring it back
// there too. Otherwise the upload would announce a change to Anna.
TEST_F(UserPageTest, ANameTypedAndCancelledOrAValueTypedAgainIsNoChange) {
    Connect({ModuleUser("Anna", "06301112222"), ModuleUser("Bela", "06302223333")});
    const int anna = RowOf("Anna");
    auto* box = qobject_cast<QLineEdit*>(Edit(anna, TUserListModel::colName));
    ASSERT_NE(box, nullptr);
    box->end(false);
    QTest::keyClicks(box, "xy");
    QTest::keyClick(box, Qt::Key_Escape);
    // Waits until the editor has gone from the cell, so the cancelled edit is finished before the
    // row is checked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Page().VPA_TelefonPanel->indexWidget(Cell(anna, TUserListModel::colName)) == nullptr; },
        Wait));
    ASSERT_EQ(Rows().Row(anna).User.Name, "Anna") << "Escape leaves the row as it was";
    SetText(RowOf("Bela"), TUserListModel::colPhone, "06302223333");
    // Drops the entries of the download, so the search for "MOD" below covers only what the upload
    // sends.
    m_Module->ClearJournal();

    const QString confirmation = Upload();
    EXPECT_TRUE(confirmation.contains(MainTexts::Container("TXT_TELUP_NO_CHANGES")))
        << confirmation.toStdString();
    EXPECT_FALSE(confirmation.contains("Anna")) << confirmation.toStdString();
    for (const TSimJournalEntry& entry : m_Module->Journal()) {
        EXPECT_EQ(entry.Bytes.find("MOD"), std::string::npos) << "sent: " << entry.Bytes;
    }
    EXPECT_EQ(ModuleNames(), (std::set<std::string>{"Anna", "Bela"}));
}

TEST_F(UserPageTest, AFileWithBadLinesLoadsOnlyWhenAskedAndTheConfirmationNamesTheLinesLeftOut) {
    Connect({ModuleUser("Anna", "06301112222")});
    const auto file = m_Folder.Path() / "partly.csv";
    WriteWholeFile(file, "Index;Phone;Name;Gate;Master;AllTime;Recorder\r\n"
                         "1;06201234567;Dora;A;;X;Kati\r\n"
                         "2;06305556666;Bea;C;;;\r\n" +
                             ("3;06304445555;" + std::string(25, 'n') + ";A;;;\r\n") +
                             "4;06303334444;Elek;B;;;<Remoter>\r\n");
    SetNextMessageAnswer(mrNo);
    LoadFile(file);
    ASSERT_FALSE(NextMessageAnswerPending()) << "nothing was asked";
    const QString question = LastMessageText();
    EXPECT_TRUE(question.contains("3. sor") && question.contains("4. sor")) << question.toStdString();
    EXPECT_TRUE(question.contains("a név hosszabb 24 karakternél")) << question.toStdString();
    EXPECT_EQ(Rows().Row(0).User.Name, "Anna") << "answered No: nothing is loaded";
    EXPECT_FALSE(Business().UsersImported());

    SetNextMessageAnswer(mrYes);
    LoadFile(file);
    EXPECT_EQ(Rows().Row(0).User.Name, "Dora");
    EXPECT_TRUE(Rows().Row(1).Empty());
    EXPECT_TRUE(Rows().Row(2).Empty());
    EXPECT_EQ(Rows().Row(3).User.Name, "Elek");
    EXPECT_EQ(Rows().Row(3).User.Recorder, "BR Remoter") << "the older program's mark is the program";
    const QString confirmation = Upload();
    // The number in brackets is how many lines were left out, followed by their line numbers.
    EXPECT_TRUE(confirmation.contains("(2): 3, 4")) << confirmation.toStdString();
    EXPECT_EQ(ModuleNames(), (std::set<std::string>{"Dora", "Elek"}));
}

// The names are stored with one byte per accented letter and must come out as proper text on the
// page, on the module and in the saved file. The recorder mark is recognised with or without a
// version behind it.
TEST_F(UserPageTest, AnOlderPhoneDataFileLoadsAsTheProgramsUsersWithItsAccentsAndIsWritten) {
    Connect({ModuleUser("Anna", "06301112222")});
    const auto file = m_Folder.Path() / "older.BPD";
    WriteWholeFile(file, PhoneDataFile({{0x01, 0x07, "+36301234567", "Gy\xF5z\xF5 \xDBr", "<Remoter>v3.2"},
                                        {0x00, 0x02, "06201112222", "Nagy Bela", "<Remoter>"}}));
    LoadFile(file);
    EXPECT_EQ(Rows().Row(0).User.Name, "Győző Űr");
    EXPECT_EQ(Rows().Row(0).User.Recorder, "BR Remoter");
    EXPECT_EQ(Rows().Row(1).User.Recorder, "BR Remoter");
    Upload();
    EXPECT_EQ(ModuleNames(), (std::set<std::string>{"Győző Űr", "Nagy Bela"}));
    EXPECT_EQ(ModuleValue("Győző Űr", "mphnr"), "BR Remoter");

    const auto saved = m_Folder.Path() / "saved.BRBU";
    FileDialog::SetNextFileName(QString::fromStdString(saved.string()));
    Page().sbtTelSave->click();
    EXPECT_NE(ReadWholeFile(saved).find("Győző Űr;+36301234567;BR Remoter"), std::string::npos);
}

// Needs neither window nor module. The row count is held between two limits: 1100 users are cut to
// RowCapacity, and an empty list still shows MinimumShown rows.
TEST(UserListModelTest, RowsPastTheCapacityAreNeverShown) {
    TUserListModel rows;
    TTelefonRekord user;
    user.User.PhoneNumber = "0630";
    user.User.Name = "X";
    rows.SetRows(std::vector<TTelefonRekord>(1100, user));
    EXPECT_EQ(rows.rowCount(), TUserListModel::RowCapacity);
    rows.SetRows({});
    EXPECT_EQ(rows.rowCount(), TUserListModel::MinimumShown);
}

TEST_F(UserPageTest, ADuplicateNameOrTooManyUsersForASmallModuleIsMarkedAndNothingIsWritten) {
    Connect({ModuleUser("Anna", "06301112222")}, "BRM2L*#5");
    SetText(3, TUserListModel::colPhone, "06304445555");
    SetText(3, TUserListModel::colName, "Anna");
    QString error = RefusedUpload();
    EXPECT_TRUE(error.contains("4. sor")) << error.toStdString();
    // The whole row is marked, not just the name at fault: its phone cell has a tooltip and a
    // background unlike that of the row above.
    const QModelIndex marked = Rows().index(3, TUserListModel::colPhone);
    EXPECT_FALSE(marked.data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_NE(marked.data(Qt::BackgroundRole),
              Rows().index(2, TUserListModel::colPhone).data(Qt::BackgroundRole));
    // The refusal also moves the selection to the name that has to be corrected.
    EXPECT_EQ(Page().VPA_TelefonPanel->currentIndex(), Cell(3, TUserListModel::colName));

    SetText(3, TUserListModel::colName, "Dani");
    // Twenty more users join Anna and Dani, 22 in all. The module has 20 places and its own row
    // takes one, which leaves the 19 named in the error.
    for (int i = 10; i < 30; ++i) {
        SetText(i, TUserListModel::colPhone, QString("0630%1").arg(i));
        SetText(i, TUserListModel::colName, QString("User%1").arg(i));
    }
    error = RefusedUpload();
    EXPECT_TRUE(error.contains("19")) << error.toStdString();
    EXPECT_FALSE(Rows().index(29, TUserListModel::colName).data(Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(UserPageTest, TheGateCanBeChosenOnlyInModeOne) {
    Connect({ModuleUser("Anna", "06301112222")});
    // The same index is used before and after the change of mode, so the column must become
    // editable without the users being loaded again.
    const QModelIndex gate = Rows().index(0, TUserListModel::colGate);
    EXPECT_FALSE(Rows().flags(gate) & Qt::ItemIsEditable);
    Main().sbtModulSettings->click();
    Main().PanModulSettings->SelectMode(1);
    Main().sbtPhone->click();
    EXPECT_TRUE(Rows().flags(gate) & Qt::ItemIsEditable);
    // The gate is set by its number in the list, not by its text: 2 is A+B, and the next test uses
    // 1 for B.
    EXPECT_TRUE(Rows().setData(gate, 2, Qt::EditRole));
    EXPECT_EQ(gate.data().toString(), "A+B");
}

// The gate column shows the outputs the module holds (a user of neither output as "B"); a row typed anew
// opens gate A, and a gate chosen in the list is what the module receives.
TEST_F(UserPageTest, TheGateColumnShowsTheModulesOutputsAndTheChosenGateIsSent) {
    const auto user = [](const char* _Name, TGate _Gate) {
        TUserData module = ModuleUser(_Name, "06301112222");
        module.Gate = _Gate;
        return module;
    };
    Connect({user("Anna", gA), user("Bela", gB), user("Cili", gAB), user("Dora", gNone)});
    const std::pair<const char*, const char*> shown[] = {
        {"Anna", "A"}, {"Bela", "B"}, {"Cili", "A+B"}, {"Dora", "B"}};
    for (const auto& [name, gate] : shown) {
        EXPECT_EQ(Rows().index(RowOf(name), TUserListModel::colGate).data().toString(), gate) << name;
    }
    Main().sbtModulSettings->click();
    Main().PanModulSettings->SelectMode(1);
    Main().sbtPhone->click();
    ASSERT_TRUE(Rows().setData(Rows().index(RowOf("Anna"), TUserListModel::colGate), 1, Qt::EditRole));
    SetText(5, TUserListModel::colPhone, "06309998888");
    SetText(5, TUserListModel::colName, "Elek");
    Upload();
    // Each value is out1 followed by out2, so "10" is gate A, "01" gate B and "11" both. Anna has
    // moved from A to B, and Elek was typed without choosing a gate.
    const std::pair<const char*, const char*> sent[] = {
        {"Anna", "01"}, {"Bela", "01"}, {"Cili", "11"}, {"Elek", "10"}};
    for (const auto& [name, outputs] : sent) {
        EXPECT_EQ(ModuleValue(name, "out1") + ModuleValue(name, "out2"), outputs) << name;
    }
}

TEST_F(UserPageTest, TheFilterAndTheSortingKeepTheRowNumbers) {
    Connect({ModuleUser("Zoltán", "06301112222"), ModuleUser("Ádám", "06702223333"),
             ModuleUser("Béla", "06303334444")});
    QLineEdit* filter = Page().edUserFilter;
    filter->setFocus();
    const int adam = RowOf("Ádám");
    // "ADA" has to find "Ádám", so the filter ignores both case and accents. The row still shows
    // its number from the full list, not 1 for being the only one left.
    QTest::keyClicks(filter, "ADA");
    ASSERT_EQ(Shown().rowCount(), 1);
    EXPECT_EQ(Shown().index(0, TUserListModel::colIndex).data().toString(), QString("%1.").arg(adam + 1));
    // The filter looks at phone numbers too; of the three users only Ádám's begins with 0670.
    filter->setText("0670");
    ASSERT_EQ(Shown().rowCount(), 1);
    EXPECT_EQ(Shown().index(0, TUserListModel::colName).data().toString(), "Ádám");
    filter->clear();
    EXPECT_EQ(Shown().rowCount(), 1000);

    Page().VPA_TelefonPanel->sortByColumn(TUserListModel::colName, Qt::DescendingOrder);
    const int zoltan = RowOf("Zoltán");
    EXPECT_EQ(Shown().index(0, TUserListModel::colIndex).data().toString(), QString("%1.").arg(zoltan + 1));
    // Descending order gives Zoltán, Béla, Ádám: the accented letter sorts as a kind of A, not
    // behind Z as its character code would. Empty rows stay below the names in this direction as
    // well.
    EXPECT_EQ(Shown().index(2, TUserListModel::colName).data().toString(), "Ádám");
    EXPECT_TRUE(Shown().index(3, TUserListModel::colName).data().toString().isEmpty());
}

TEST_F(UserPageTest, TheHeaderAndTheCellNamesFollowTheLanguage) {
    Connect({ModuleUser("Anna", "06301112222")});
    EXPECT_EQ(Page().Header1->GroupText(), "Tulajdonságok");
    // A cell is named by its content, with its column header beside it; its editor by row and column.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(Page().VPA_TelefonPanel);
    // The table is read through Qt's accessibility interface, as a screen reader would do it, so
    // both the table and the cell must offer their table interfaces.
    ASSERT_TRUE(table && table->tableInterface());
    const int anna = RowOf("Anna");
    QAccessibleInterface* cell = table->tableInterface()->cellAt(anna, TUserListModel::colPhone);
    ASSERT_TRUE(cell && cell->tableCellInterface());
    EXPECT_EQ(cell->text(QAccessible::Name), "06301112222");
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(QAccessible::Name), "Telefonszám");
    // Row 11 holds no user, yet its editor's name is complete, because it is built from the row
    // number and the column.
    EXPECT_EQ(Rows().AccessibleName(11, TUserListModel::colPhone), "12. felhasználó telefonszáma");
    EXPECT_EQ(Rows().headerData(TUserListModel::colPhone, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Telefonszám");
}

} // namespace
