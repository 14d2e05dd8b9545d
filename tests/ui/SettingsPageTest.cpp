/*
 * Drives the settings page inside the whole program against a simulated module. The connected
 * tests download the module's settings, edit controls, upload, and then read the simulator's
 * journal and properties to see what was really sent. The others start with automatic USB
 * connection off and check the conversion between page and dictionary, or the input rules of the
 * boxes and grids. Message boxes and file dialogs are answered by values queued beforehand, so
 * each answer must be set before the action that opens the dialog.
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

constexpr int Wait = 20000; // ms

// The module's settings as the page shows them unchanged: whole seconds, the other modes' parameters 0.
void ShownAsTheyAre(TModuleSimulator& _Module) {
    // An upload sends what differs from the module, so values the page cannot reproduce would
    // count as changes. A length of 1500 ms, for instance, is shown as 1 and would go back as
    // 1000.
    for (const char* key : {"GATE:CMOD.A", "GATE:CMOD.B"}) {
        _Module.SetProperty(key, "0");
    }
    for (const char* key : {"GATE:IN1.SEN", "GATE:IN2.SEN", "GATE:IN3.SEN", "GATE:IN4.SEN"}) {
        _Module.SetProperty(key, "1000");
    }
}

class SettingsPageTest : public TMainWindowFixture {
protected:
    TSettingsPage& Page() { return *Main().PanModulSettings; }

    // Connected over USB with the settings downloaded onto the page.
    void Connect(const std::function<void(TModuleSimulator&)>& _Prepare = ShownAsTheyAre) {
        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule();
        // The simulator must exist before it can be prepared, and must hold these values before
        // the program starts and downloads them.
        _Prepare(*m_Module);
        StartProgram();
        ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        // The connection dialog's scene may still hold the window for a moment.
        QTest::qWait(1000);
        ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
        // Drops the traffic of connecting and downloading, so that the journal checks see only
        // what the test itself causes.
        m_Module->ClearJournal();
    }

    // Both levels must be at rest: the business layer's operation and the one the main window is
    // tracking.
    bool Idle() {
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone;
    }

    // Confirms the upload and waits for its result message.
    void Upload() {
        SetNextMessageAnswer(mrYes);
        Page().sbtMsUpload->click();
        // The confirmation is answered within the click itself, so a pending answer here means
        // that no question appeared.
        ASSERT_FALSE(NextMessageAnswerPending()) << "no confirmation was asked";
        // This second answer is for the result message. Its being used up is the sign that the
        // upload has ended and reported.
        SetNextMessageAnswer(mrOk);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !NextMessageAnswerPending() && Idle(); }, Wait));
        ASSERT_EQ(Business().LastOutcome().Status, osSuccess);
    }

    // The settings keys that the module was sent a value of.
    std::set<std::string> SentKeys() const {
        std::set<std::string> keys;
        for (const TSimJournalEntry& entry : m_Module->Journal()) {
            for (const std::string_view key : SettingsV2Keys) {
                // The equals sign restricts the match to entries that assign a value; a key that
                // is merely mentioned does not count.
                if (entry.Bytes.find(std::string(key) + "=") != std::string::npos) {
                    keys.insert(std::string(key));
                }
            }
        }
        return keys;
    }

    bool PeriodSent(const std::string& _Begin, const std::string& _End) const {
        // With "07" and "19" this looks for <mon=07:00-19:00>. Monday alone is checked, as the
        // sign that the period was sent.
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
    // The page numbers its modes from 1 and the module's value 4 is the page's mode 3, whose group
    // box has index 2.
    EXPECT_EQ(page.SelectedMode(), 3);
    EXPECT_TRUE(page.gbMod[2]->isChecked());
    EXPECT_EQ(page.edX3->text(), "12");
    EXPECT_EQ(page.edY3->text(), "40"); // through integer conversion
    EXPECT_EQ(page.edZ3->text(), "7");
    EXPECT_TRUE(page.cbContinuousOpen->isChecked());
    EXPECT_EQ(page.cbIN[0]->currentIndex(), 0);
    EXPECT_EQ(page.cbIN[1]->currentIndex(), 1);
    // Milliseconds become whole seconds with the fraction dropped: 1500 gives 1, and 500 gives 0,
    // which the box does not accept.
    EXPECT_EQ(page.edLen[2]->text(), "1");
    EXPECT_EQ(page.edLen[3]->text(), "1"); // 0 is raised to 1
    EXPECT_EQ(page.edSMS[0]->text(), "Kapu nyitva");
    EXPECT_EQ(page.acgTel[1]->Read(), "+36301234567");
    EXPECT_EQ(page.acgTel[0]->Read(), "");
    EXPECT_EQ(page.acgSMSfw->Read(), "06201112222");
    EXPECT_EQ(page.edInstEmail->text(), "telepito@example.com");
    EXPECT_EQ(page.acgModulTel->Read(), "36709998877");
    EXPECT_EQ(page.acgOpen1->Read(), "07");
    EXPECT_EQ(page.acgOpen2->Read(), "19");
    const TFormAPN& apn = m_Windows->FormAPN();
    EXPECT_EQ(apn.edAPN->text(), "internet");
    EXPECT_EQ(apn.edAPNPassword->text(), "titok");
    EXPECT_EQ(apn.edAPNPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(apn.edPort1->text(), "2016");
}

TEST_F(SettingsPageTest, ALanguageSwitchKeepsTheInputTypeSelections) {
    Connect([](TModuleSimulator& _Module) { _Module.SetProperty("GATE:IN3.POL", "NC"); });
    TSettingsPage& page = Page();
    // The three inputs cover different origins of a selection: IN3 comes from the download, IN1 is
    // changed by hand below, and IN2 stays at its first entry.
    ASSERT_EQ(page.cbIN[2]->currentIndex(), 1);
    page.cbIN[0]->setCurrentIndex(1);
    SelectLanguage(1033);
    EXPECT_EQ(page.cbIN[0]->currentIndex(), 1);
    EXPECT_EQ(page.cbIN[1]->currentIndex(), 0);
    EXPECT_EQ(page.cbIN[2]->currentIndex(), 1);
    EXPECT_EQ(page.cbIN[0]->accessibleName(), "IN1 input type");
    SelectLanguage(1038);
    EXPECT_EQ(page.cbIN[0]->currentIndex(), 1);
}

TEST_F(SettingsPageTest, AnUploadAfterOneChangeSendsOnlyThatPropertyAndThePeriod) {
    Connect();
    Page().edSMS[2]->setText("Riasztás");
    Upload();
    // Comparing the whole set also catches any additional key. The period does not appear in it,
    // because it travels as a weekly schedule and not under a settings key.
    EXPECT_EQ(SentKeys(), std::set<std::string>{"GATE:IN3.SMS"});
    EXPECT_TRUE(PeriodSent("07", "19"));
    EXPECT_EQ(m_Module->Property("GATE:IN3.SMS"), "Riasztás");
    const std::string backup = Business().LastOutcome().Written.BackupPath;
    ASSERT_FALSE(backup.empty());
    // The last message is the upload's result, since Upload returns only after that message was
    // answered; it has to tell the user where the backup lies.
    EXPECT_TRUE(LastMessageText().contains(QString::fromStdString(backup)))
        << LastMessageText().toStdString();
}

TEST_F(SettingsPageTest, TheConfirmationListsEachChangeWithItsOldValue) {
    Connect();
    Page().edX2->setText("9");
    SetNextMessageAnswer(mrNo);
    Page().sbtMsUpload->click();
    EXPECT_TRUE(LastMessageText().contains("GATE:CMOD.X): \"1\" -> \"9\""))
        << LastMessageText().toStdString();
    EXPECT_TRUE(LastMessageText().contains("07–19"));
    // Answering No must leave the module untouched, the period included in the question
    // notwithstanding.
    EXPECT_TRUE(SentKeys().empty());
}

TEST_F(SettingsPageTest, AFileSavedAndLoadedThenUploadedSendsAllTheSettings) {
    Connect();
    TTempFolder folder;
    const QString file = QString::fromStdString(folder.Folder() + "page.BRBS");
    FileDialog::SetNextFileName(file);
    Page().sbtMsSave->click();
    ASSERT_TRUE(std::ifstream(file.toStdString()).good());
    // Changes the page after saving, so the 1 expected below can come only from the file.
    Page().edLen[0]->setText("9");
    FileDialog::SetNextFileName(file);
    Page().sbtMsLoad->click();
    EXPECT_EQ(Page().edLen[0]->text(), "1");
    // This state makes the next upload send everything. The loaded values equal those in the
    // module, so a plain comparison would find nothing to send.
    EXPECT_TRUE(Business().PropertiesImported());
    Upload();
    const std::set<std::string> sent = SentKeys();
    std::set<std::string> expected;
    for (const std::string_view key : SettingsV2Keys) {
        // These two keys hold the admission period, which is sent as a schedule and is checked
        // separately by PeriodSent.
        if (key != "SHEMA.BEGIN" && key != "SHEMA.END") {
            expected.insert(std::string(key));
        }
    }
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(PeriodSent("07", "19"));
}

TEST_F(SettingsPageTest, ModeThreeGoesThroughTheDictionaryAndBack) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    TSettingsPage& page = Page();
    TSettingsV2 dict;
    ASSERT_TRUE(page.Form_To_SettingDict(dict));
    // With no mode selected, the mode and all its parameters are written as 0, not left out.
    EXPECT_EQ(dict[GATE_CMOD_MOD], "0");
    for (int key : {GATE_CMOD_A, GATE_CMOD_B, GATE_CMOD_X, GATE_CMOD_Y, GATE_CMOD_Z}) {
        EXPECT_EQ(dict[key], "0");
    }
    // SelectMode counts from 1, while gbMod counts from 0; the sum shows the index plus one.
    page.SelectMode(2 + 1);
    page.edX3->setText("4");
    page.edY3->setText("50");
    page.edZ3->setText("6");
    page.edLen[1]->setText("2");
    ASSERT_TRUE(page.Form_To_SettingDict(dict));
    // Page mode 3 is written as 4, the reverse of what the download does. A and B do not belong to
    // this mode and stay 0.
    EXPECT_EQ(dict[GATE_CMOD_MOD], "4");
    EXPECT_EQ(dict[GATE_CMOD_A], "0");
    EXPECT_EQ(dict[GATE_CMOD_B], "0");
    EXPECT_EQ(dict[GATE_CMOD_X], "4");
    EXPECT_EQ(dict[GATE_CMOD_Y], "50");
    EXPECT_EQ(dict[GATE_CMOD_Z], "6");
    // Seconds on the page are milliseconds in the dictionary: 2 becomes 2000.
    EXPECT_EQ(dict[GATE_IN2_SEN], "2000");
    // Moves the page away from the stored state, so that the way back has to restore both the mode
    // and the box.
    page.SelectMode(0 + 1);
    page.edX3->setText("1");
    ASSERT_TRUE(page.SettingDict_To_Form(dict));
    EXPECT_EQ(page.SelectedMode(), 3);
    EXPECT_EQ(page.edX3->text(), "4");
    EXPECT_EQ(page.edY3->text(), "50");
    EXPECT_EQ(page.edZ3->text(), "6");
}

TEST_F(SettingsPageTest, AnEntryThatIsNoNumberLeavesThePageAsItWas) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    TSettingsPage& page = Page();
    TSettingsV2 dict;
    ASSERT_TRUE(page.Form_To_SettingDict(dict));
    // A valid change next to an invalid one: the SMS box must still be empty afterwards, which
    // shows that nothing is applied when any entry fails.
    dict[GATE_IN1_SMS] = "új";
    dict[GATE_IN2_SEN] = "";
    SetNextMessageAnswer(mrOk);
    EXPECT_FALSE(page.SettingDict_To_Form(dict));
    EXPECT_TRUE(LastMessageText().contains("GATE:IN2.SEN"));
    EXPECT_EQ(page.edSMS[0]->text(), "");
    page.SelectMode(1 + 1);
    // The parameters are whole numbers, so a fraction is refused on the way out too, with the key
    // named in the message.
    page.edX2->setText("1.5");
    SetNextMessageAnswer(mrOk);
    EXPECT_FALSE(page.Form_To_SettingDict(dict));
    EXPECT_TRUE(LastMessageText().contains("GATE:CMOD.X")) << LastMessageText().toStdString();
}

TEST_F(SettingsPageTest, BoxesAndGridsTakeOnlyWhatTheirRulesAllow) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartProgram();
    TSettingsPage& page = Page();
    page.SelectMode(1 + 1);
    // Before is put into line edits only, then Keys are typed one at a time, and Shown reads the
    // outcome. The number grids ignore Before and start from their present content.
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
             // The cursor can be moved only after 1234 has been typed, so this step sits in the
             // reading function. Backspace at position 2 clears the second digit and those after
             // it, leaving 1.
             page.acgTel[1]->SetCursor(2);
             QTest::keyClick(page.acgTel[1], Qt::Key_Backspace);
             return page.acgTel[1]->Read();
         },
         "1"},
    };
    for (const TCase& test : cases) {
        QWidget* widget = test.Widget();
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->setText(test.Before);
            line->setFocus();
            // With everything selected, the first accepted key replaces the old text, while a
            // refused one leaves it: "a" over 3 still shows 3. Backspace empties the box, which
            // then falls back to 1.
            line->selectAll();
        } else {
            widget->setFocus();
        }
        for (QChar key : test.Keys) {
            if (key == u'\b') {
                QTest::keyClick(widget, Qt::Key_Backspace);
            } else {
                QTest::keyClicks(widget, QString(key));
            }
        }
        EXPECT_EQ(test.Shown(), test.Expected) << test.Name;
    }
    // An empty cell inside the number ends it, so the 45 behind the gap is not read.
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
    // Typing 2 over the first digit of 07 would give 27, which is limited to 23. The end then
    // moves to 24 to stay later than the start.
    QTest::keyClicks(page.acgOpen1, "2");
    EXPECT_EQ(page.acgOpen1->Read() + "-" + page.acgOpen2->Read(), "23-24");
    page.acgOpen1->Write("07");
    page.acgOpen2->Write("19");
    page.acgOpen2->setFocus();
    page.acgOpen2->SetCursor(0);
    QTest::keyClicks(page.acgOpen2, "0");
    QTest::keyClicks(page.acgOpen2, "5");
    // Here the end was edited, so the start gives way: 07 is not before 05 and is pulled back to
    // 04.
    EXPECT_EQ(page.acgOpen1->Read() + "-" + page.acgOpen2->Read(), "04-05");
    // At the lower limit the start cannot move back any further, so the end goes up to 01.
    const TAdmissionPeriod zero = TAdmissionPeriod::AfterEdit(0, 0, true);
    EXPECT_EQ(zero.BeginText() + "-" + zero.EndText(), "00-01");
}

TEST_F(SettingsPageTest, ATovikFileSelectsItsModeAndResetsTheOtherModesBoxes) {
    Connect();
    TTempFolder folder;
    const std::string file = folder.Folder() + "old.TVD";
    std::string bytes(64, '\0');
    // Characters are appended one by one because a zero byte inside a literal would end the string
    // there.
    bytes += std::string("OPEN_MODE      ") + '\0' + '\x01' + '\0' + '\x05';
    // Mode 2 and its three parameters: 5, 0x28, which is 40, and 3, as expected in the boxes
    // below.
    bytes += std::string{'\x02', '\x05', '\x28', '\x03', '\x00'};
    bytes.resize(768, '\0');
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // page loads it.
    std::ofstream(file, std::ios::binary) << bytes;
    TSettingsPage& page = Page();
    // Values in the boxes of modes 1 and 3, which the file does not select. Loading must replace
    // them with 30 and 1.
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
    // The box is marked as soon as its text changes, before any upload is tried.
    EXPECT_TRUE(page.edLen[2]->Marked());
    SetNextMessageAnswer(mrOk);
    page.sbtMsUpload->click();
    EXPECT_TRUE(LastMessageText().contains("GATE:IN3.SEN")) << LastMessageText().toStdString();
    EXPECT_TRUE(LastMessageText().contains(page.edLen[2]->accessibleName()));
    EXPECT_EQ(Main().CurrentOperation(), otNone);
    // Leaves time for an upload that had wrongly started to reach the journal; checking at once
    // could miss it.
    QTest::qWait(300);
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
    SetNextMessageAnswer(mrYes);
    // This button sends the dialog's settings to the module. The queued Yes confirms it, and the
    // dialog closes during the click.
    apn.sbtDownload->click();
    EXPECT_FALSE(apn.isVisible());
    // Answers the result message, which arrives later, once the transfer is over.
    SetNextMessageAnswer(mrOk);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !NextMessageAnswerPending() && Idle(); }, Wait));
    EXPECT_EQ(SentKeys(), std::set<std::string>{"GPRS:APN1.APN"});
    EXPECT_EQ(m_Module->Property("GPRS:APN1.APN"), "net.example");
}

} // namespace
