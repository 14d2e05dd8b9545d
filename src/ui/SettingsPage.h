#pragma once

#include "business/SettingsForm.h"
#include "business/SnapshotDiff.h"
#include "storage/SettingsV2Key.h"

#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class TModeDiagrams;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TBusinessFacade;
class TFormAPN;
class TFormMain;
class TMessageTextBox;
class TModeDiagrams;
class TNumberGrid;
class TNumericBox;
class TSpinButton;

// The module settings page: the control mode with its parameters, the four inputs, the numbers to
// notify, the forwarding number, the installer's e-mail, the module's own number and the daily
// admission period. It moves its values through the settings dictionary to and from the business
// manager, which reads, writes, saves and loads them; the operations run through the main window.
class TSettingsPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int Modes = 4;
    static constexpr int Inputs = 4;

    TSettingsPage(TFormMain& _Main, TBusinessFacade& _Business);

    void AttachAPN(TFormAPN* _FormAPN) { m_FormAPN = _FormAPN; }

    // The transfers between the page (with the network dialog), the dictionary and the business manager.
    // The dictionary holds the page's own terms (see TSettingsForm); the business manager's settings are
    // shown through the model, and the page's values become settings through it again, so that a box the
    // user did not edit keeps the value the module holds.
    void Form_To_SettingDict(TSettingsV2& _Dict) const;
    // The business manager's settings with the dictionary's edits over them.
    TSettingsSnapshot SettingDict_To_BusinessManager(const TSettingsV2& _Dict) const;
    void BusinessManager_To_SettingDict(TSettingsV2& _Dict);
    void SettingDict_To_Form(const TSettingsV2& _Dict);
    // The page after a Tovik data file was put over the business manager's settings: every mode
    // parameter box back to its default, then the business manager's values.
    void SettingMem_To_Form();
    // The page's edits into the business manager after the rules' check; then the list of what the
    // write sends (_Network: the network group's own write) and, when the user confirms it, the write.
    // With nothing to send it says so.
    void AskToWrite(bool _Network);

    // The accessible names built in code, in the current language.
    void Retext();

    // The selected control mode, 1 to 4, 0 for none.
    int SelectedMode() const { return m_Mode; }
    void SelectMode(int _Mode);

    TSettingsV2 SettingsDict;

    QGroupBox* gbOpenMode;
    TModeDiagrams* panModeDiagrams; // the mode pictures, beside their parameter boxes
    std::array<QGroupBox*, Modes> gbMod;
    TNumericBox* edX1;
    TNumericBox* edY1;
    TNumericBox* edX2;
    TNumericBox* edY2;
    TNumericBox* edZ2;
    TNumericBox* edX3;
    TNumericBox* edY3;
    TNumericBox* edZ3;
    TNumericBox* edX4;
    TNumericBox* edZ4;
    QCheckBox* cbContinuousOpen;
    std::array<QComboBox*, Inputs> cbIN;
    std::array<TNumericBox*, Inputs> edLen;
    std::array<TMessageTextBox*, Inputs> edSMS;
    std::array<TNumberGrid*, 4> acgTel;
    TNumberGrid* acgSMSfw;
    TMessageTextBox* edInstEmail;
    TNumberGrid* acgModulTel;
    TNumberGrid* acgOpen1;
    TNumberGrid* acgOpen2;
    QPushButton* sbtMsLoad;
    QPushButton* sbtMsSave;
    QPushButton* sbtMsDownLoad;
    QPushButton* sbtMsUpload;
    QPushButton* sbtNetSettings;
    QPushButton* sbtChangePW;
    TSpinButton* SpinButton;

public slots:
    // A settings download ended well: its values onto the page.
    void TakeDownload();
    // A settings upload ended well: the result with the backup kept of the module's settings.
    void ShowUploadResult();

private:
    QWidget* CreateModes();
    QGroupBox* CreateModeGroup(int _Mode, std::initializer_list<std::pair<const char*, TNumericBox*>> _Boxes);
    QWidget* CreateInputs();
    QWidget* CreateNumbers();
    QWidget* CreateButtons();
    void ConnectBoxes();
    void ResetModeBoxes();

    // The mode's parameter boxes: A, B (mode 1) or X, Y, Z; none where a mode has no such parameter.
    std::array<TNumericBox*, 3> ModeBoxes(int _Mode) const;
    // The box or grid that an entry comes from now; nullptr for a network dialog's entry.
    QWidget* FieldOf(int _Key) const;
    QString FieldName(int _Key) const;
    // Marks a numeric box whose value breaks its setting's rule.
    void CheckBox(TNumericBox* _Box);
    void ShowSettings();
    // Marks each control whose value is not the module's exactly, its tool tip giving the module's value.
    void MarkModuleValues();
    bool TakeEdits();
    QString ChangesText(const std::vector<TSettingChange>& _Plan) const;

    void NumericEnter(TNumericBox* _Box);
    void NumericExit(TNumericBox* _Box);
    void SpinButtonClick(bool _Up);
    void PeriodDigitTyped(TNumberGrid* _Grid);
    void sbtMsUploadClick();
    void sbtMsSaveClick();
    void sbtMsLoadClick();
    void sbtNetSettingsClick();
    void LoadSettingsFile(const QString& _FileName);
    void LoadTovikFile(const QString& _FileName);
    void ShowError(const QString& _Text);

    TFormMain& m_Main;
    TBusinessFacade& m_Business;
    TFormAPN* m_FormAPN = nullptr;
    int m_Mode = 0;
    // What the page showed of the business manager's settings, read back from its controls.
    TSettingsV2 m_Shown;
    TShownSettings m_ShownSettings;
    std::vector<QWidget*> m_Marked;
    TNumericBox* UpDownControl = nullptr;
    bool m_OnUpDowChange = false;
};
