/*
 * Switches the language of a hand-built window and checks the texts, hints, accessible names and
 * saved setting that follow. Each fixture test gets its own language files and manager;
 * InitLocalization takes the configured language, ApplyLocalization puts it on the windows, and a
 * choice in the selector's combo box makes each further switch. The built-in texts are Hungarian,
 * so English replaces them from its file and Hungarian brings them back. The last test goes
 * through the same steps with the language files shipped with the program.
 */
#include "ui/Localization.h"

#include "app/ConfigurationFile.h"
#include "app/StartupSequence.h"
#include "common/LanguageFile.h"
#include "common/LanguageManager.h"
#include "support/TempFolder.h"
#include "ui/LanguageController.h"
#include "ui/LanguageSelector.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// These ids stand in the ID lines of the files, in the saved setting and as the data of the
// selector's entries, so they must agree with the file texts below.
constexpr int English = 1033;
constexpr int Hungarian = 1038;

// cbAuto and lbInfo.Hint are left out: they keep their built-in texts in English too.
constexpr char EnglishFile[] = R"([Language]
ID=1033
Name=English
[TextContainer]
CAPTION_STR=Remoter in English
[TFormMain]
btConnect.Caption=&Connect
btConnect.Hint=Connects to the module
lbInfo.Caption=Information
rbUSB.Caption=Direct connection
cbMode.Items=Open\nClose\nPulse
gbMode1.Caption=Mode 1
gbMode2.Caption=Mode 2
lbY1.Caption=&Y:
lbY2.Caption=Y:
lbSIM.Caption=SIM identifier:
lbPort.Caption=Port number:
lbState.Caption=Idle
btStop.Hint=STOP
[TTestDialog]
btClose.Caption=Close
)";

// The Hungarian file translates no window here: the built-in texts come back.
constexpr char HungarianFile[] = "[Language]\nID=1038\nName=Magyar\n";

// The object name ties a control to the language file: "btConnect" receives btConnect.Caption and
// btConnect.Hint. The parent owns the control and deletes it.
template <class TControl>
TControl* Add(QWidget* _Parent, const char* _Name, const QRect& _Geometry) {
    auto* control = new TControl(_Parent);
    control->setObjectName(_Name);
    control->setGeometry(_Geometry);
    return control;
}

QLabel* AddLabel(QWidget* _Parent, const char* _Name, const QString& _Text, const QRect& _Geometry) {
    auto* label = Add<QLabel>(_Parent, _Name, _Geometry);
    label->setText(_Text);
    return label;
}

// A window built like the program's: fixed positions, controls named as in the language file.
struct TTestWindow {
    TTestWindow() {
        // Names the section of the language file whose keys apply to this window.
        Window->setObjectName("TFormMain");
        Window->setWindowTitle("Brenlo Remoter");
        Window->resize(600, 400);
        auto* connect = Add<QPushButton>(Window.get(), "btConnect", {10, 10, 120, 25});
        connect->setText("&Kapcsolódás");
        connect->setToolTip("Kapcsolódás a modulhoz");
        AddLabel(Window.get(), "lbInfo", "Információ", {140, 10, 100, 25})->setToolTip("Tájékoztatás");
        Add<QRadioButton>(Window.get(), "rbUSB", {250, 10, 150, 25})->setText("Közvetlen kapcsolat");
        Add<QCheckBox>(Window.get(), "cbAuto", {410, 10, 180, 25})->setText("Automatikus kapcsolódás");
        auto* mode = Add<QComboBox>(Window.get(), "cbMode", {10, 40, 120, 25});
        mode->addItems({"Nyitás", "Zárás", "Impulzus"});
        // The last entry is chosen because a switch that refilled the list and fell back to the
        // first entry would then be noticed.
        mode->setCurrentIndex(2);
        AddGroups();
        auto* sim = Add<QLineEdit>(Window.get(), "edSIM", {100, 250, 200, 25});
        // The label lies 50 pixels below the input and not beside it, so only the buddy link can
        // give the input its name.
        AddLabel(Window.get(), "lbSIM", "SIM azonosító:", {10, 300, 80, 25})->setBuddy(sim);
        // An accessible name set by the window itself has to survive switches in both directions.
        Add<QLineEdit>(Window.get(), "edNamed", {100, 330, 200, 25})->setAccessibleName("Saját név");
        AddLabel(Window.get(), "lbState", "Alaphelyzet", {320, 250, 100, 25});
        auto* stop = Add<QToolButton>(Window.get(), "btStop", {320, 300, 30, 30});
        stop->setToolTip("Megállítás");
        selector->setParent(Window.get());
        selector->move(400, 360);
        // A child of the main window with a section of its own: its button must be looked up under
        // [TTestDialog], not under the parent's section.
        Dialog->setObjectName("TTestDialog");
        Add<QPushButton>(Dialog, "btClose", {10, 10, 100, 25})->setText("Bezárás");
    }

    // Two inputs labelled alike, one by its buddy, one by the label on its left.
    void AddGroups() {
        auto* group1 = Add<QGroupBox>(Window.get(), "gbMode1", {10, 80, 250, 70});
        group1->setTitle("1. mód");
        auto* y1 = Add<QLineEdit>(group1, "edY1", {60, 30, 100, 25});
        // Placed below the input, so that this pair is joined by the buddy alone, while the pair
        // in the second group is joined by position alone.
        AddLabel(group1, "lbY1", "&Y:", {10, 60, 40, 10})->setBuddy(y1);
        auto* group2 = Add<QGroupBox>(Window.get(), "gbMode2", {10, 160, 250, 70});
        group2->setTitle("2. mód");
        AddLabel(group2, "lbY2", "Y:", {10, 30, 40, 25});
        Add<QLineEdit>(group2, "edY2", {60, 30, 100, 25});
        // Stands to the right of edY2 and must not be taken for its name; only the label on the
        // left counts.
        AddLabel(group2, "lbFar", "Távoli:", {170, 30, 60, 25});
        // A form inside the group's layout, as the connection page has them.
        auto* relay = Add<QGroupBox>(Window.get(), "gbRelay", {270, 80, 250, 100});
        auto* fields = new QFormLayout;
        // Geometries are empty because the layout places both widgets. The row of the form is what
        // ties the label to its input.
        fields->addRow(AddLabel(relay, "lbPort", "Port:", {}), Add<QLineEdit>(relay, "edPort", {}));
        (new QVBoxLayout(relay))->addLayout(fields);
    }

    // Searches all levels, so it also finds the selector's own combo box. A missing control fails
    // the test by name but still returns null, which the caller then uses, so a wrong name ends
    // the run soon after the message.
    template <class TControl = QWidget>
    TControl* Control(const char* _Name) const {
        auto* control = Window->findChild<TControl*>(_Name);
        EXPECT_TRUE(control) << _Name;
        return control;
    }

    // Must stay the first member: members are initialised in the order of their declaration, and
    // Dialog already needs the window as its parent. The window owns both raw pointers below, the
    // selector from setParent in the constructor on.
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    QDialog* Dialog = new QDialog(Window.get());
    TLanguageSelector* selector = new TLanguageSelector;
};

QString AccessibleText(QWidget* _Control, QAccessible::Text _Which) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(_Control);
    // The substitute text equals none of the expected names, so a control without an interface
    // fails the comparison visibly.
    return accessible ? accessible->text(_Which) : QString("(no interface)");
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWholeFile(m_Folder.Path() / "English.lng", EnglishFile);
        WriteWholeFile(m_Folder.Path() / "Hungarian.lng", HungarianFile);
        m_Manager.ScanForLangFiles(m_Folder.Path());
        // The global pointer refers to a member of the fixture. TearDown clears it before the
        // members are destroyed, so no later test can reach a dead manager.
        g_LanguageManager = &m_Manager;
        // A file left behind by an aborted run would otherwise decide the start language.
        std::filesystem::remove(m_Configuration.FileName());
    }
    void TearDown() override {
        g_LanguageManager = nullptr;
        std::filesystem::remove(m_Configuration.FileName());
    }

    void WriteConfiguration(const std::string& _Text) { WriteWholeFile(m_Configuration.FileName(), _Text); }

    std::string SavedLanguage() const {
        std::string language = "(none)";
        m_Configuration.LoadSettingValue("UI", "Language", language, "(missing)");
        return language;
    }

    // What the user does: starts the program, then picks a language in the selector.
    void Start() {
        // Takes the language from the configuration, so a test has to write its file before
        // calling Start.
        InitLocalization(m_Configuration);
        ApplyLocalization();
    }
    void Choose(int _LanguageId) {
        auto* languages = m_Window.Control<QComboBox>("lcLanguage");
        // The combo box reports a change only if the index differs, so choosing the entry already
        // shown does nothing. An unknown id is not found and gives index -1, which clears the
        // selection.
        languages->setCurrentIndex(languages->findData(_LanguageId));
    }

    TTempFolder m_Folder;
    TLanguageManager m_Manager;
    TConfigurationFile m_Configuration{"LocalizationTest"};
    TTestWindow m_Window;
};

struct TExpectedTexts {
    int Language;
    const char* Title;
    const char* Connect;
    const char* ConnectHint;
    const char* Info;
    const char* Usb;
    const char* Mode;
    const char* Group1;
    const char* Close;
};

TEST_F(LocalizationTest, ASwitchRetextsEveryWindowKeepsTheSelectionAndIsSaved) {
    WriteConfiguration("[UI]\nLanguage=1038\n");
    Start();
    // English comes twice, so a switch is also checked from texts that had been restored, not only
    // from those the window was built with.
    const TExpectedTexts cases[] = {
        {English, "Remoter in English", "&Connect", "Connects to the module", "Information",
         "Direct connection", "Pulse", "Mode 1", "Close"},
        {Hungarian, "Brenlo Remoter", "&Kapcsolódás", "Kapcsolódás a modulhoz", "Információ",
         "Közvetlen kapcsolat", "Impulzus", "1. mód", "Bezárás"},
        {English, "Remoter in English", "&Connect", "Connects to the module", "Information",
         "Direct connection", "Pulse", "Mode 1", "Close"},
    };
    for (const TExpectedTexts& c : cases) {
        SCOPED_TRACE(c.Language);
        Choose(c.Language);
        EXPECT_EQ(m_Window.Window->windowTitle(), c.Title);
        EXPECT_EQ(m_Window.Control<QPushButton>("btConnect")->text(), c.Connect);
        EXPECT_EQ(m_Window.Control<QPushButton>("btConnect")->toolTip(), c.ConnectHint);
        EXPECT_EQ(m_Window.Control<QLabel>("lbInfo")->text(), c.Info);
        EXPECT_EQ(m_Window.Control<QLabel>("lbInfo")->toolTip(), "Tájékoztatás");
        EXPECT_EQ(m_Window.Control<QRadioButton>("rbUSB")->text(), c.Usb);
        EXPECT_EQ(m_Window.Control<QCheckBox>("cbAuto")->text(), "Automatikus kapcsolódás");
        // Index and text are checked together: the chosen position stays while the entry at that
        // position changes its language.
        EXPECT_EQ(m_Window.Control<QComboBox>("cbMode")->currentIndex(), 2);
        EXPECT_EQ(m_Window.Control<QComboBox>("cbMode")->currentText(), c.Mode);
        EXPECT_EQ(m_Window.Control<QComboBox>("cbMode")->count(), 3);
        EXPECT_EQ(m_Window.Control<QGroupBox>("gbMode1")->title(), c.Group1);
        EXPECT_EQ(m_Window.Dialog->findChild<QPushButton*>("btClose")->text(), c.Close);
        EXPECT_EQ(m_Manager.LanguageId(), c.Language);
        // A configuration file exists in this test, so each switch must have been written to it.
        EXPECT_EQ(SavedLanguage(), std::to_string(c.Language));
    }
}

// An accessible name is the visible text without the & mark and the final colon. Where two labels
// are alike the title of the group goes in front, so "&Y:" in the first group gives "1. mód Y" and
// "Mode 1 Y". A button without a text, like btStop, is named by its hint.
TEST_F(LocalizationTest, AccessibleNamesFollowTheTextsUniqueByTheirGroup) {
    Start();
    struct TCase {
        const char* Control;
        const char* Hungarian;
        const char* English;
    };
    const TCase cases[] = {
        {"btConnect", "Kapcsolódás", "Connect"},
        {"lbInfo", "Információ", "Information"},
        {"edY1", "1. mód Y", "Mode 1 Y"},
        {"edY2", "2. mód Y", "Mode 2 Y"},
        {"edSIM", "SIM azonosító", "SIM identifier"},
        {"edPort", "Port", "Port number"},
        {"edNamed", "Saját név", "Saját név"},
        {"btStop", "Megállítás", "STOP"},
    };
    for (const int language : {English, Hungarian}) {
        Choose(language);
        for (const TCase& c : cases)
            EXPECT_EQ(AccessibleText(m_Window.Control(c.Control), QAccessible::Name),
                      language == English ? c.English : c.Hungarian)
                << c.Control << " in " << language;
    }
    // The loop ended in Hungarian, so the hint, which serves as the description, must be the
    // built-in one again.
    EXPECT_EQ(AccessibleText(m_Window.Control("btConnect"), QAccessible::Description),
              "Kapcsolódás a modulhoz");
}

TEST_F(LocalizationTest, ATextTheWindowSetItselfIsLeftToTheWindowWhichHearsOfTheChange) {
    Start();
    QSignalSpy changed(TLanguageController::Of(m_Window.Window.get()), &TLanguageController::LanguageChanged);
    auto* state = m_Window.Control<QLabel>("lbState");
    // The label no longer shows its built-in text, so the switch must leave it alone although the
    // English file has a caption for it.
    state->setText("Aktív");
    Choose(English);
    EXPECT_EQ(state->text(), "Aktív");
    EXPECT_EQ(AccessibleText(state, QAccessible::Name), "Aktív");
    // The signal is the window's chance to retext such labels itself, so it has to come even
    // though this label was skipped.
    EXPECT_EQ(changed.count(), 1);
    // Choosing the current language again changes nothing.
    m_Window.Control<QComboBox>("lcLanguage")->setCurrentIndex(-1);
    // With the index at -1 this is a real change for the combo box, so English is requested while
    // it is already active, and no second signal may follow.
    Choose(English);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(LocalizationTest, TheSelectorListsTheFilesByTheConfiguredNamesAndShowsTheVersion) {
    // The name configured for 1033 takes precedence over the Name line in the language file. There
    // is none for 1038, so that entry keeps the name from its file.
    WriteConfiguration("[UI]\nLanguage=1033\n[Languages]\n1033=English (UK)\n");
    Start();
    auto* languages = m_Window.Control<QComboBox>("lcLanguage");
    ASSERT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->itemText(0), "English (UK)");
    EXPECT_EQ(languages->itemText(1), "Magyar");
    EXPECT_EQ(languages->currentData().toInt(), English);
    EXPECT_EQ(m_Window.Control<QPushButton>("btConnect")->text(), "&Connect");
    EXPECT_TRUE(m_Window.Control<QLabel>("labelProgramVersion")->text().startsWith("v"));
    EXPECT_GT(m_Window.Control<QLabel>("labelProgramVersion")->text().size(), 1);
}

TEST_F(LocalizationTest, WithoutAConfigurationHungarianIsSelectedAndNothingIsWritten) {
    Start();
    EXPECT_EQ(m_Window.Control<QComboBox>("lcLanguage")->currentData().toInt(), Hungarian);
    EXPECT_EQ(m_Manager.LanguageId(), Hungarian);
    Choose(English);
    EXPECT_EQ(m_Window.Control<QPushButton>("btConnect")->text(), "&Connect");
    // SetUp removed the file. The switch works for this run but must not create a configuration.
    EXPECT_FALSE(m_Configuration.Exists());
}

TEST_F(LocalizationTest, AConfiguredLanguageWithoutAFileKeepsTheBuiltinTextsAndSavesTheirId) {
    // Neither language file has this id, so the selector can show no entry for it.
    WriteConfiguration("[UI]\nLanguage=1031\n");
    Start();
    EXPECT_EQ(m_Window.Control<QComboBox>("lcLanguage")->currentIndex(), -1);
    EXPECT_EQ(m_Window.Control<QPushButton>("btConnect")->text(), "&Kapcsolódás");
    // Start alone has replaced the unusable id in the configuration; no choice was made in the
    // selector.
    EXPECT_EQ(SavedLanguage(), std::to_string(TLanguageManager::BuiltinLanguageId));
}

// The window sections' keys of a shipped file, by section.
std::map<std::string, std::set<std::string>> WindowKeys(const std::filesystem::path& _File) {
    std::map<std::string, std::set<std::string>> keys;
    std::istringstream lines(ReadWholeFile(_File));
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        // In "[TFormMain]" the closing bracket is at index 10, so 9 characters are taken from
        // index 1 on: "TFormMain".
        if (line.starts_with('['))
            section = line.substr(1, line.find(']') - 1);
        else if (section.starts_with('T') && line.find('=') != std::string::npos)
            keys[section].insert(line.substr(0, line.find('=')));
    }
    return keys;
}

TEST(LocalizationShippedFilesTest, BothTranslateTheSameWindowTextsAndTheSelector) {
    const std::filesystem::path folder = TStartupSequence::LanguageFolder();
    const auto english = WindowKeys(folder / "English.lng");
    // Compares sections and keys in both directions, so a key added to one file only fails here.
    EXPECT_EQ(english, WindowKeys(folder / "Hungarian.lng"));
    for (const char* window :
         {"TFormMain", "TFormCon", "TStateForm", "TFormPW", "TFormProgress", "TFormLOGDownload"})
        EXPECT_TRUE(english.contains(window) && !english.at(window).empty()) << window;

    TLanguageManager manager;
    manager.ScanForLangFiles(folder);
    // Points to a local object, so it is cleared at the end of the test, before the manager goes
    // out of scope.
    g_LanguageManager = &manager;
    QWidget window;
    window.setObjectName("TFormMain");
    auto* selector = new TLanguageSelector(&window);
    // No configuration is written here, so the start is expected in Hungarian, as the first hint
    // below shows.
    InitLocalization(TConfigurationFile("LocalizationShippedFilesTest"));
    ApplyLocalization();
    auto* languages = selector->findChild<QComboBox*>("lcLanguage");
    EXPECT_EQ(languages->toolTip(), "Nyelv");
    languages->setCurrentIndex(languages->findData(English));
    EXPECT_EQ(languages->toolTip(), "Language");
    // The test never gives the window a title, so this one was put there by the localization.
    EXPECT_EQ(window.windowTitle(), "Brenlo Remoter");
    g_LanguageManager = nullptr;
}

} // namespace
