/*
 * Drives the settings page of the main window against a simulated module and checks what the page
 * shows, refuses and sends. Tests that need the module's values begin with Connect, which prepares
 * the module, waits for the first download and empties the journal; they then edit boxes, upload,
 * and read the journal or the module's properties. Tests of the page's own rules start the program
 * with automatic USB off and work on the widgets alone. A message box takes its answer from one
 * queued beforehand, so each step queues the answer, clicks, and then looks at the text shown.
 */
#include "ui/SettingsPage.h"

#include "business/BusinessManager.h"
#include "storage/SettingsV2Key.h"
#include "support/TempFolder.h"
#include "ui/AdmissionPeriod.h"
#include "ui/FileDialog.h"
#include "ui/FormAPN.h"
#include "ui/FormMain.h"
#include "ui/FormProgress.h"
#include "ui/Localization.h"
#include "ui/MainTexts.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/MessageTextBox.h"
#include "ui/NumberGrid.h"
#include "ui/NumericBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <set>

namespace {

// The longest a wait may take before the test fails; a condition met earlier ends it at once.
constexpr int Wait = 20000; // ms

// The module's settings as the page shows them unchanged: whole seconds, the other modes' parameters 0.
void ShownAsTheyAre(TModuleSimulator& _Module) {
    for (const char* key : {"GATE:CMOD.A", "GATE:CMOD.B"}) {
        _Module.SetProperty(key, "0");
    }
    // The module counts thousandths of a second and the boxes hold whole seconds. 1000 is shown as
    // 1 and loses nothing, while 1500 would be shown as 1 too.
    for (const char* key : {"GATE:IN1.SEN", "GATE:IN2.SEN", "GATE:IN3.SEN", "GATE:IN4.SEN"}) {
        _Module.SetProperty(key, "1000");
    }
}

// Holds the steps the tests share. The module's journal is their evidence of what was sent:
// SentKeys and PeriodSent search all of it, so it has to be empty when the action under test
// begins.
class SettingsPageTest : public TMainWindowFixture {
protected:
    // Looked up on each call and not kept, so a test that restarts the program in a loop holds no
    // pointer from the run before.
    TSettingsPage& Page() { return *Main().PanModulSettings; }

    // Connected over USB with the settings downloaded onto the page.
    void Connect(const std::function<void(TModuleSimulator&)>& _Prepare = ShownAsTheyAre) {
        // The configuration and the module's values have to be in place before StartProgram,
        // because the program then connects and downloads on its own.
        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule();
        _Prepare(*m_Module);
        StartProgram();
        // Idle alone would not do here: just after the start the window can be at rest because
        // nothing has begun. The count of downloads shows that one has taken place.
        ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        // The traffic of connecting and downloading is dropped, so whatever the journal holds
        // later was caused by the test.
        m_Module->ClearJournal();
    }

    bool Idle() {
        // The business layer and the window each keep a state of their own. Both have to be at
        // rest, or a test could act after the one has finished and before the other has.
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone;
    }

    // Confirms the upload and waits for its result message.
    void Upload() {
        // Two boxes come one after the other. Yes is for the confirmation, which opens within the
        // click; Ok is for the result message, which comes while the event loop runs. The wait
        // ends only when the second answer is used up too, so the outcome read last belongs to
        // this upload.
        SetNextMessageAnswer(mrYes);
        Page().sbtMsUpload->click();
        // A failed ASSERT returns from this helper only; GoogleTest lets the calling test go on
        // after it.
        ASSERT_FALSE(NextMessageAnswerPending()) << "no confirmation was asked";
        SetNextMessageAnswer(mrOk);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !NextMessageAnswerPending() && Idle(); }, Wait));
        ASSERT_EQ(Business().LastOutcome().Status, osSuccess);
    }

    // The settings keys that the module was sent a value of.
    std::set<std::string> SentKeys() const {
        // The set counts a key once however often it was sent.
        std::set<std::string> keys;
        for (const TSimJournalEntry& entry : m_Module->Journal()) {
            for (const std::string_view key : SettingsV2Keys) {
                // The equals sign belongs to the search, so a key that is merely the beginning of
                // a longer one is not taken for it. The admission period is sent in another form
                // and is looked for by PeriodSent.
                if (entry.Bytes.find(std::string(key) + "=") != std::string::npos) {
                    keys.insert(std::string(key));
                }
            }
        }
        return keys;
    }

    bool PeriodSent(const std::string& _Begin, const std::string& _End) const {
        // One day stands for the whole period: 07 and 19 give <mon=07:00-19:00>.
        const std::string day = "<mon=" + _Begin + ":00-" + _End + ":00>";
        for (const TSimJournalEntry& entry : m_Module->Journal()) {
            if (entry.Bytes.find(day) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    static void Type(QWidget* _Widget, const QString& _Keys) {
        _Widget->setFocus();
        for (QChar key : _Keys) {
            QTest::keyClicks(_Widget, QString(key));
        }
    }
};

// The module's mode codes are one above the page's numbers here: code 4 becomes mode 3, whose box
// is gbMod[2] and whose parameters are in edX3, edY3 and edZ3. The arrays count from 0, so IN2 is
// cbIN[1] and ENR2 is acgTel[1].
TEST_F(SettingsPageTest, ADownloadFillsEveryControlFromTheModule) {
    Connect([](TModuleSimulator& _Module) {
        _Module.SetProperty("GATE:CMOD.MOD", "4");
        _Module.SetProperty("GATE:CMOD.X", "12");
        _Module.SetProperty("GATE:CMOD.Y", "040");
        _Module.SetProperty("GATE:CMOD.Z", "7");
        _Module.SetProperty("GATE:CMOD.S", "1");
        _Module.SetProperty("GATE:IN2.POL", "NC");
        _Module.SetProperty("GATE:IN3.SEN", "1500");
        _Module.SetProperty("GATE:IN4.SEN", "500");
        _Module.SetProperty("GATE:IN1.SMS", "Kapu nyitva");
        _Module.SetProperty("GATE:ENR2.PN", "+36301234567");
        _Module.SetProperty("CALL:FWNR1.PN", "06201112222");
        _Module.SetProperty("GATE:SMAIL.VAL", "telepito@example.com");
        _Module.SetProperty("SYS:CONF.SCID", "36709998877");
        _Module.SetProperty("GPRS:APN1.APN", "internet");
        _Module.SetProperty("GPRS:APN1.PW", "titok");
        _Module.SetProperty("REM:IPR1.PORT", "2016");
    });
    TSettingsPage& page = Page();
    EXPECT_EQ(page.SelectedMode(), 3);
    EXPECT_TRUE(page.gbMod[2]->isChecked());
    EXPECT_EQ(page.edX3->text(), "12");
    EXPECT_EQ(page.edY3->text(), "40"); // through integer conversion
    EXPECT_EQ(page.edZ3->text(), "7");
    EXPECT_TRUE(page.cbContinuousOpen->isChecked());
    EXPECT_EQ(page.cbIN[0]->currentIndex(), 0);
    EXPECT_EQ(page.cbIN[1]->currentIndex(), 1);
    // 1500 thousandths are cut to 1 second and not rounded up to 2. The 500 of IN4 is cut to 0 in
    // the same way before the lower limit applies.
    EXPECT_EQ(page.edLen[2]->text(), "1");
    EXPECT_EQ(page.edLen[3]->text(), "1"); // 0 is raised to 1
    EXPECT_EQ(page.edSMS[0]->text(), "Kapu nyitva");
    EXPECT_EQ(page.acgTel[1]->Read(), "+36301234567");
    // ENR1 was given no number, so its grid has to stay empty beside the filled one of ENR2.
    EXPECT_EQ(page.acgTel[0]->Read(), "");
    EXPECT_EQ(page.acgSMSfw->Read(), "06201112222");
    EXPECT_EQ(page.edInstEmail->text(), "telepito@example.com");
    EXPECT_EQ(page.acgModulTel->Read(), "36709998877");
    // No property above sets these hours; they come from the schedule the simulator starts with.
    EXPECT_EQ(page.acgOpen1->Read(), "07");
    EXPECT_EQ(page.acgOpen2->Read(), "19");
    const TFormAPN& apn = m_Windows->FormAPN();
    EXPECT_EQ(apn.edAPN->text(), "internet");
    EXPECT_EQ(apn.edAPNPassword->text(), "titok");
    // The box holds the real password, as the line before shows, but must not display it.
    EXPECT_EQ(apn.edAPNPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(apn.edPort1->text(), "2016");
}

TEST_F(SettingsPageTest, ALanguageSwitchKeepsTheInputTypeSelections) {
    // One selection comes from the module and one is made by hand below, since a language switch
    // has to keep both. A QComboBox whose items are filled in again loses its current index unless
    // it is put back.
    Connect([](TModuleSimulator& _Module) { _Module.SetProperty("GATE:IN3.POL", "NC"); });
    TSettingsPage& page = Page();
    ASSERT_EQ(page.cbIN[2]->currentIndex(), 1);
    page.cbIN[0]->setCurrentIndex(1);
    // 1033 brings the English texts, as the accessible name below proves, and 1038 brings back the
    // Hungarian ones.
    SelectLanguage(1033);
    EXPECT_EQ(page.cbIN[0]->currentIndex(), 1);
    EXPECT_EQ(page.cbIN[1]->currentIndex(), 0);
    EXPECT_EQ(page.cbIN[2]->currentIndex(), 1);
    EXPECT_EQ(page.cbIN[0]->accessibleName(), "IN1 input type");
    SelectLanguage(1038);
    EXPECT_EQ(page.cbIN[0]->currentIndex(), 1);
}

TEST_F(SettingsPageTest, AnUploadAfterOneChangeSendsOnlyThatProperty) {
    Connect();
    // Connect's default preparation gives the module values that the page shows exactly, so this
    // text is the only difference when the upload compares.
    Page().edSMS[2]->setText("Riasztás");
    Upload();
    EXPECT_EQ(SentKeys(), std::set<std::string>{"GATE:IN3.SMS"});
    EXPECT_FALSE(PeriodSent("07", "19")) << "the period did not change";
    EXPECT_EQ(m_Module->Property("GATE:IN3.SMS"), "Riasztás");
    // Upload has waited for the result message, so the last text is that message and no longer the
    // confirmation. It has to tell the user where the backup of the settings is.
    const std::string backup = Business().LastOutcome().Written.BackupPath;
    ASSERT_FALSE(backup.empty());
    EXPECT_TRUE(LastMessageText().contains(QString::fromStdString(backup)))
        << LastMessageText().toStdString();
}

TEST_F(SettingsPageTest, TheConfirmationListsEachChangeWithItsOldValueInWords) {
    Connect([](TModuleSimulator& _Module) {
        ShownAsTheyAre(_Module);
        _Module.SetProperty("GATE:CMOD.MOD", "3");
        // 1500 is shown as 1 second. Reading the box back would give 1000, so an untouched box
        // must not be listed as a change.
        _Module.SetProperty("GATE:IN3.SEN", "1500");
    });
    Page().edX2->setText("9");
    Page().acgOpen1->Write("06");
    // The refusal lets the list be read without sending anything, and leaves the edits on the page
    // for the second half of the test.
    SetNextMessageAnswer(mrNo);
    Page().sbtMsUpload->click();
    const QString text = LastMessageText();
    EXPECT_TRUE(text.contains("(GATE:CMOD.X): 1 mp → 9 mp")) << text.toStdString();
    EXPECT_TRUE(text.contains("07–19 → 06–19")) << text.toStdString();
    EXPECT_FALSE(text.contains("GATE:IN3.SEN")) << "IN3 was not edited: " << text.toStdString();
    EXPECT_TRUE(SentKeys().empty());
    // With the old values typed back there is nothing left to write. What counts is the difference
    // from the downloaded values and not whether a box was touched. Ok answers the message that
    // says so.
    SetNextMessageAnswer(mrOk);
    Page().acgOpen1->Write("07");
    Page().edX2->setText("1");
    Page().sbtMsUpload->click();
    EXPECT_TRUE(LastMessageText().contains(MainTexts::Container("TXT_MSUP_NOTHING")))
        << LastMessageText().toStdString();
    EXPECT_TRUE(m_Module->Journal().empty()) << "nothing to write sends nothing";
}

TEST_F(SettingsPageTest, AFactoryModuleKeepsEveryValueThePageCannotShowWhenOneTextChanges) {
    Connect([](TModuleSimulator& _Module) {
        for (const auto& [key, value] :
             std::vector<std::pair<const char*, const char*>>{{"GATE:CMOD.MOD", "1"},
                                                              {"GATE:CMOD.A", "1"},
                                                              {"GATE:CMOD.B", "1"},
                                                              {"GATE:CMOD.X", "1"},
                                                              {"GATE:IN1.SEN", "10"},
                                                              {"GATE:IN2.SEN", "10"},
                                                              {"GATE:IN3.SEN", "10"},
                                                              {"GATE:IN4.SEN", "10"}}) {
            _Module.SetProperty(key, value);
        }
    });
    TSettingsPage& page = Page();
    EXPECT_EQ(page.SelectedMode(), 0);
    EXPECT_EQ(page.edLen[0]->text(), "1");
    // The box shows 1 where the module holds 0.01 second. The tool tip gives the module's own
    // value, the italic font marks the box, and the accessible description repeats the hint for
    // users who cannot see either.
    EXPECT_TRUE(page.edLen[0]->toolTip().contains("0.01 mp")) << page.edLen[0]->toolTip().toStdString();
    EXPECT_TRUE(page.edLen[0]->font().italic());
    EXPECT_EQ(page.edLen[0]->accessibleDescription(), page.edLen[0]->toolTip());
    // The hint is made of translated text, so it has to be written again when the language
    // changes, with the same value in it.
    SelectLanguage(1033);
    EXPECT_TRUE(page.edLen[0]->toolTip().contains("The module's own value: 0.01 s"))
        << page.edLen[0]->toolTip().toStdString();
    SelectLanguage(1038);
    EXPECT_TRUE(page.gbOpenMode->toolTip().contains("kód: 1")) << page.gbOpenMode->toolTip().toStdString();
    page.edSMS[0]->setText("Kapu");
    SetNextMessageAnswer(mrNo);
    page.sbtMsUpload->click();
    // The changes stand after the last blank line of the confirmation, one to a line, so the lines
    // of that last block give their number.
    const QStringList listed = LastMessageText().split("\n\n").last().split('\n');
    EXPECT_EQ(listed.size(), 1) << LastMessageText().toStdString();
    // The refused confirmation left the edit in place; this second click sends it.
    Upload();
    EXPECT_EQ(SentKeys(), std::set<std::string>{"GATE:IN1.SMS"});
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"GATE:CMOD.MOD", "1"}, {"GATE:CMOD.A", "1"}, {"GATE:CMOD.X", "1"}, {"GATE:IN1.SEN", "10"}}) {
        EXPECT_EQ(m_Module->Property(key), value) << key;
    }
}

// A value the page cannot show exactly survives a download, an upload of another change and a download
// again; the module receives exactly what the confirmation listed.
TEST_F(SettingsPageTest, AValueThePageCannotShowSurvivesAnUploadOfAnotherChange) {
    // A row names one property, the text the module holds for it, and the mode code to set beside
    // it.
    struct TCase {
        std::string Key;
        std::string Value;
        std::string Mode; // the module's mode code
    };
    // Each row loses something on its way through a control: 1500 is shown as 1, a sensitivity of
    // 0 as 1, and "040" as 40. The row with "040" runs under code 4, the mode whose box shows that
    // parameter.
    const std::vector<TCase> cases = {
        {"GATE:CMOD.MOD", "0", "0"},
        {"GATE:IN2.SEN", "1500", "3"},
        {"GATE:IN1.SEN", "0", "3"},
        {"GATE:CMOD.X", "0", "3"},
        {"GATE:CMOD.Y", "040", "4"},
        {"GATE:CMOD.A", "7", "3"},
        {"GATE:CMOD.S", "2", "3"},
        {"GATE:IN4.POL", "NX", "3"},
        {"GATE:ENR1.PN", "+36301234567890123", "3"},
        {"GATE:IN1.SMS", std::string(81, 'a'), "3"},
        {"REM:IPR1.PORT", "70000", "3"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Key + "=" + test.Value);
        Connect([&](TModuleSimulator& _Module) {
            ShownAsTheyAre(_Module);
            _Module.SetProperty("GATE:CMOD.MOD", test.Mode);
            // The row's own key is set last, so that it wins over the defaults: ShownAsTheyAre has
            // just set GATE:IN2.SEN to 1000, and this makes it 1500.
            _Module.SetProperty(test.Key, test.Value);
        });
        Page().edSMS[3]->setText("Más szöveg");
        // The first click is refused to get hold of the list, and Upload then clicks again with
        // the same edit. So the list shown and the keys sent can be compared for one and the same
        // change.
        SetNextMessageAnswer(mrNo);
        Page().sbtMsUpload->click();
        const QString confirmation = LastMessageText();
        Upload();
        const std::set<std::string> sent = SentKeys();
        EXPECT_EQ(sent, std::set<std::string>{"GATE:IN4.SMS"}) << confirmation.toStdString();
        EXPECT_EQ(confirmation.split("\n\n").last().split('\n').size(), 1) << confirmation.toStdString();
        EXPECT_TRUE(confirmation.contains("(GATE:IN4.SMS)")) << confirmation.toStdString();
        EXPECT_EQ(m_Module->Property(test.Key), test.Value);
        m_Module->ClearJournal();
        Main().PanModulSettings->sbtMsDownLoad->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        // The snapshot has to hold the module's own text, "1500" for instance, and not the number
        // that the page shows for it.
        EXPECT_EQ(Business().SettingsSnapshot().Value(test.Key), test.Value);
        // Each row needs a new module and a new program. The program is stopped before the
        // simulated device is dropped, and the count goes back to 0 because Connect takes any
        // count above 0 as proof that its own download has taken place.
        StopProgram();
        m_Endpoint.reset();
        m_Device.reset();
        m_SettingsDownloads = 0;
    }
}

TEST_F(SettingsPageTest, AFileLoadedBackAsSavedWritesNothingAndAChangedOneOnlyItsChange) {
    Connect();
    TTempFolder folder;
    const QString file = QString::fromStdString(folder.Folder() + "page.BRBS");
    FileDialog::SetNextFileName(file);
    Page().sbtMsSave->click();
    ASSERT_TRUE(std::ifstream(file.toStdString()).good());
    // Puts the page out of step with the file, so that the 1 seen after loading can only come from
    // the load.
    Page().edLen[0]->setText("9");
    FileDialog::SetNextFileName(file);
    Page().sbtMsLoad->click();
    EXPECT_EQ(Page().edLen[0]->text(), "1");
    EXPECT_TRUE(Business().PropertiesImported());
    // The file agrees with the module, so the upload ends in a message and not in a confirmation.
    // Being imported does not by itself make a value a change.
    SetNextMessageAnswer(mrOk);
    Page().sbtMsUpload->click();
    EXPECT_TRUE(LastMessageText().contains(MainTexts::Container("TXT_MSUP_NOTHING")));
    std::string content;
    {
        // The file is read and written in binary mode so that its line ends stay as saved. The
        // block closes the reader before the same file is opened for writing.
        std::ifstream in(file.toStdString(), std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string sms = "GATE:IN2.SMS=";
    // The text goes in right behind the equals sign and the rest stays byte for byte, so IN2's
    // text is the one setting that can differ from the module.
    content.insert(content.find(sms) + sms.size(), "Nyitva");
    std::ofstream(file.toStdString(), std::ios::binary) << content;
    FileDialog::SetNextFileName(file);
    Page().sbtMsLoad->click();
    Upload();
    EXPECT_EQ(SentKeys(), std::set<std::string>{"GATE:IN2.SMS"});
}

// The file readers' own reasons are in the window's language, as the rules' reasons are.
TEST_F(SettingsPageTest, AFileTheReaderRefusesOrALineItSkipsIsToldInHungarian) {
    Connect();
    TTempFolder folder;
    const std::string lines = folder.Folder() + "lines.BRBS";
    // The first line can be read. The second has no equals sign, and the hour 25 in the third is
    // past 24; the messages count the lines from 1.
    std::ofstream(lines, std::ios::binary) << "GATE:CMOD.X=7\r\nno separator\r\nSCH.BGN=25\r\n";
    const std::string missing = folder.Folder() + "absent.BRBS";
    const std::string tovik = folder.Folder() + "short.TVD";
    std::ofstream(tovik, std::ios::binary) << "short";
    const struct {
        std::string File;
        std::vector<std::string> Texts;
    } cases[] = {
        {lines, {"2. sor: nincs \"=\" a sorban", "3. sor: a(z) SCH.BGN értéke nem 00 és 24 közötti óra"}},
        {missing, {"Nincs ilyen fájl: " + missing + "."}},
        {tovik, {"Egy Tovik adatfájl 768 bájtos; ez 5 bájtos."}},
    };
    for (const auto& c : cases) {
        const std::string before = Page().edLen[0]->text().toStdString();
        // One queued answer serves all rows: it declines the question about loading the rest of
        // the first file and closes the error box of the other two.
        SetNextMessageAnswer(mrNo);
        FileDialog::SetNextFileName(QString::fromStdString(c.File));
        Page().sbtMsLoad->click();
        ASSERT_FALSE(NextMessageAnswerPending()) << c.File << ": nothing was said";
        const QString text = LastMessageText();
        for (const std::string& expected : c.Texts) {
            EXPECT_TRUE(text.contains(QString::fromStdString(expected))) << text.toStdString();
        }
        // Nothing may be taken from a declined or refused file, not even when one of its lines was
        // readable, and the page must not report an import.
        EXPECT_EQ(Page().edLen[0]->text().toStdString(), before) << c.File;
        EXPECT_FALSE(Business().PropertiesImported()) << c.File;
    }
}

// Runs without a connection, since the form and the dictionary convert into each other on the page
// alone.
TEST_F(SettingsPageTest, ModeThreeGoesThroughTheDictionaryAndBack) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    TSettingsPage& page = Page();
    TSettingsV2 dict;
    page.Form_To_SettingDict(dict);
    EXPECT_EQ(dict[GATE_CMOD_MOD], "0");
    for (int key : {GATE_CMOD_A, GATE_CMOD_B, GATE_CMOD_X, GATE_CMOD_Y, GATE_CMOD_Z}) {
        EXPECT_EQ(dict[key], "") << "no mode shows a parameter";
    }
    // The page counts its modes from 1, so 3 is the mode whose boxes are edX3, edY3 and edZ3.
    page.SelectMode(2 + 1);
    page.edX3->setText("4");
    page.edY3->setText("50");
    page.edZ3->setText("6");
    page.edLen[1]->setText("2");
    page.Form_To_SettingDict(dict);
    // The dictionary holds what the page shows and not what the module stores: mode 3 stays "3"
    // though the module's code for it is 4, and 2 seconds stay "2" and do not become 2000.
    EXPECT_EQ(dict[GATE_CMOD_MOD], "3");
    EXPECT_EQ(dict[GATE_CMOD_A], "");
    EXPECT_EQ(dict[GATE_CMOD_B], "");
    EXPECT_EQ(dict[GATE_CMOD_X], "4");
    EXPECT_EQ(dict[GATE_CMOD_Y], "50");
    EXPECT_EQ(dict[GATE_CMOD_Z], "6");
    EXPECT_EQ(dict[GATE_IN2_SEN], "2");
    // Another mode and another number are set first, so the values checked below can only have
    // come back from the dictionary.
    page.SelectMode(0 + 1);
    page.edX3->setText("1");
    page.SettingDict_To_Form(dict);
    EXPECT_EQ(page.SelectedMode(), 3);
    EXPECT_EQ(page.edX3->text(), "4");
    EXPECT_EQ(page.edY3->text(), "50");
    EXPECT_EQ(page.edZ3->text(), "6");
}

TEST_F(SettingsPageTest, AModeBoxWithoutAWholeNumberStopsTheUploadNamingIt) {
    Connect();
    Page().SelectMode(1 + 1);
    // setText puts in what typing might not get past the box, so the check at upload has to catch
    // it. Its message has to name the property and the permitted range.
    Page().edX2->setText("1.5");
    SetNextMessageAnswer(mrOk);
    Page().sbtMsUpload->click();
    EXPECT_TRUE(LastMessageText().contains("GATE:CMOD.X")) << LastMessageText().toStdString();
    EXPECT_TRUE(LastMessageText().contains("0 és 255")) << LastMessageText().toStdString();
    // The check comes before the first byte is sent, so a refused value leaves the module
    // untouched.
    EXPECT_TRUE(m_Module->Journal().empty());
}

TEST_F(SettingsPageTest, BoxesAndGridsTakeOnlyWhatTheirRulesAllow) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    TSettingsPage& page = Page();
    page.SelectMode(1 + 1);
    // Before applies to line edits only. Shown is a function because it has to be called after the
    // keys, and one row uses it to press a further key.
    struct TCase {
        const char* Name;
        std::function<QWidget*()> Widget;
        QString Before;
        QString Keys;
        std::function<QString()> Shown;
        QString Expected;
    };
    const auto text = [](TNumericBox* _Box) { return [_Box] { return _Box->text(); }; };
    const std::vector<TCase> cases = {
        {"above 255", [&] { return page.edX2; }, "", "300", text(page.edX2), "255"},
        {"letter in a mode box", [&] { return page.edY2; }, "3", "a", text(page.edY2), "3"},
        {"last digit deleted", [&] { return page.edZ2; }, "5", "\b", text(page.edZ2), "1"},
        {"refused SMS character", [&] { return page.edSMS[0]; }, "ab", "<",
         [&] { return page.edSMS[0]->text(); }, "ab"},
        {"plus only first", [&] { return page.acgTel[0]; }, "", "+36+1",
         [&] { return page.acgTel[0]->Read(); }, "+361"},
        {"backspace empties the rest", [&] { return page.acgTel[1]; }, "", "1234",
         [&] {
             // With 1234 typed and the cursor at 2, Backspace takes away the 2 and everything
             // behind it, leaving "1".
             page.acgTel[1]->SetCursor(2);
             QTest::keyClick(page.acgTel[1], Qt::Key_Backspace);
             return page.acgTel[1]->Read();
         },
         "1"},
    };
    for (const TCase& test : cases) {
        QWidget* widget = test.Widget();
        // The old text is selected, so an accepted key replaces it whole and a refused one leaves
        // it: "3" survives the letter. The number grids are no QLineEdit and are typed into as
        // they stand.
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->setText(test.Before);
            line->setFocus();
            line->selectAll();
        } else {
            widget->setFocus();
        }
        // The keys go one at a time so that the limits act as they do for a user: typing 3, 0, 0
        // ends at 255.
        for (QChar key : test.Keys) {
            if (key == u'\b') {
                QTest::keyClick(widget, Qt::Key_Backspace);
            } else {
                QTest::keyClicks(widget, QString(key));
            }
        }
        EXPECT_EQ(test.Shown(), test.Expected) << test.Name;
    }
    // Reading ends at the first empty place, which a null character makes, so the 45 behind it
    // does not count.
    page.acgTel[2]->Write(QString("12") + QChar(u'\0') + "45");
    EXPECT_EQ(page.acgTel[2]->Read(), "12");
}

TEST_F(SettingsPageTest, TheAdmissionPeriodKeepsItsStartBeforeItsEnd) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    TSettingsPage& page = Page();
    page.acgOpen1->setFocus();
    page.acgOpen1->SetCursor(0);
    // The start stops at 23, the last hour that leaves room for a later end, and the end moves to
    // 24.
    QTest::keyClicks(page.acgOpen1, "2");
    EXPECT_EQ(page.acgOpen1->Read() + "-" + page.acgOpen2->Read(), "23-24");
    page.acgOpen1->Write("07");
    page.acgOpen2->Write("19");
    page.acgOpen2->setFocus();
    page.acgOpen2->SetCursor(0);
    // The first key turns 19 into 09, which is still after 07. The second makes it 05, so the
    // start gives way and becomes 04, one hour before the end.
    QTest::keyClicks(page.acgOpen2, "0");
    QTest::keyClicks(page.acgOpen2, "5");
    EXPECT_EQ(page.acgOpen1->Read() + "-" + page.acgOpen2->Read(), "04-05");
    // Nothing comes before hour 0, so here it is the end that moves, to 01.
    const TAdmissionPeriod zero = TAdmissionPeriod::AfterEdit(0, 0, true);
    EXPECT_EQ(zero.BeginText() + "-" + zero.EndText(), "00-01");
}

TEST_F(SettingsPageTest, ATovikFileSelectsItsModeAndResetsTheOtherModesBoxes) {
    Connect();
    TTempFolder folder;
    const std::string file = folder.Folder() + "old.TVD";
    std::string bytes(64, '\0');
    // The zeros are added as single characters, because a string literal turned into a std::string
    // would end at the first one.
    bytes += std::string("OPEN_MODE      ") + '\0' + '\x01' + '\0' + '\x05';
    bytes += std::string{'\x02', '\x05', '\x28', '\x03', '\x00'};
    // A file of this kind has to be exactly 768 bytes long, or the reader refuses it.
    bytes.resize(768, '\0');
    std::ofstream(file, std::ios::binary) << bytes;
    TSettingsPage& page = Page();
    // Values are typed into the boxes of two other modes to make the reset visible: the 8 has to
    // become 30 and the 9 has to become 1.
    page.edY1->setText("8");
    page.edX3->setText("9");
    FileDialog::SetNextFileName(QString::fromStdString(file));
    page.sbtMsLoad->click();
    EXPECT_EQ(page.SelectedMode(), 2);
    EXPECT_EQ(page.edX2->text(), "5");
    EXPECT_EQ(page.edY2->text(), "40");
    EXPECT_EQ(page.edZ2->text(), "3");
    EXPECT_EQ(page.edY1->text(), "30");
    EXPECT_EQ(page.edX3->text(), "1");
    EXPECT_TRUE(Business().PropertiesImported());
}

TEST_F(SettingsPageTest, AValueTheRulesRefuseBlocksTheUploadAndNamesTheField) {
    Connect();
    TSettingsPage& page = Page();
    page.edLen[2]->setText("x");
    // The box is marked as soon as its text changes, without waiting for an upload, and the mark
    // goes when the text is valid again.
    EXPECT_TRUE(page.edLen[2]->Marked());
    SetNextMessageAnswer(mrOk);
    page.sbtMsUpload->click();
    EXPECT_TRUE(LastMessageText().contains("GATE:IN3.SEN")) << LastMessageText().toStdString();
    EXPECT_TRUE(LastMessageText().contains(page.edLen[2]->accessibleName()));
    // The click must not have begun an operation that would still be running behind the message
    // box.
    EXPECT_EQ(Main().CurrentOperation(), otNone);
    // An upload the click started would be followed by the window and run to its end here.
    ASSERT_TRUE(StatusTaken());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Business().OperationStatus() != osInProgress; }, Wait));
    EXPECT_TRUE(SentKeys().empty());
    page.edLen[2]->setText("3");
    EXPECT_FALSE(page.edLen[2]->Marked());
}

TEST_F(SettingsPageTest, TheNetworkDialogWritesItsGroupOnly) {
    Connect();
    TFormAPN& apn = m_Windows->FormAPN();
    Page().sbtNetSettings->click();
    EXPECT_TRUE(apn.isVisible());
    apn.edAPN->setText("net.example");
    apn.edAPNPassword->setText("titok");
    // An edit outside the dialog's group. It must appear neither in the confirmation nor among the
    // keys sent, though the page still holds it.
    Page().edSMS[0]->setText("not of the group");
    SetNextMessageAnswer(mrYes);
    apn.sbtDownload->click();
    EXPECT_FALSE(apn.isVisible());
    // Taken before the event loop runs again, while the confirmation is still the last message;
    // the result message replaces it later.
    const QString confirmation = LastMessageText();
    EXPECT_TRUE(confirmation.contains("(GPRS:APN1.APN): (üres) → \"net.example\""))
        << confirmation.toStdString();
    // The password is listed as changed but masked on both sides, even where the old value was
    // empty, and its text may appear nowhere in the message.
    EXPECT_TRUE(confirmation.contains("(GPRS:APN1.PW): *** → ***")) << confirmation.toStdString();
    EXPECT_FALSE(confirmation.contains("titok"));
    EXPECT_FALSE(confirmation.contains("GATE:IN1.SMS")) << confirmation.toStdString();
    // The second half of Upload done by hand, because the upload was started by the dialog's
    // button and not by the page's.
    SetNextMessageAnswer(mrOk);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !NextMessageAnswerPending() && Idle(); }, Wait));
    EXPECT_EQ(SentKeys(), (std::set<std::string>{"GPRS:APN1.APN", "GPRS:APN1.PW"}));
    EXPECT_EQ(m_Module->Property("GPRS:APN1.APN"), "net.example");
}

} // namespace
