/*
 * Builds the page that shows and edits the settings of a gate module, and carries the values
 * between its widgets and the business facade. On the way in, a settings snapshot becomes a
 * dictionary, the dictionary fills the widgets, and the widgets are read back into m_Shown as the
 * baseline. On the way out, the widgets are read again, differences from the baseline become
 * edits, and rule-checked edits go to the facade before a module write or a file save. The
 * selected mode, m_Mode, decides which numeric box stands for a mode parameter, so it has to be
 * set before parameters are looked up. One spin button is shared by the numeric boxes and moves to
 * whichever has the focus.
 */
#include "ui/SettingsPage.h"

#include "business/BusinessFacade.h"
#include "business/SettingModel.h"
#include "business/SettingRules.h"
#include "common/TextMessage.h"
#include "ui/AdmissionPeriod.h"
#include "ui/FileDialog.h"
#include "ui/FormAPN.h"
#include "ui/FormMain.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"
#include "ui/MessageTextBox.h"
#include "ui/ModeDiagrams.h"
#include "ui/NamedWidget.h"
#include "ui/NumberGrid.h"
#include "ui/NumericBox.h"
#include "ui/SpinButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ModePanelHeight = 87;
// The grid uses the gap of the diagrams widget, so the rows of mode groups advance by the fixed
// panel height plus that same gap beside the diagrams.
constexpr int ModeSpacing = TModeDiagrams::PanelGap;
const QString SettingsFilter = "Brenlo Base beállítások (*.BRBS)";
// Qt separates file filters with a double semicolon, so opening offers two kinds of file while
// saving offers only the first.
const QString OpenFilter = "Brenlo Base beállítások (*.BRBS);;Tovik Data (*.TVD)";

// The label is created without a parent; the layout it is added to gives it one, and with that an
// owner.
QLabel* Buddy(const QString& _Name, const QString& _Text, QWidget* _Buddy) {
    auto* label = new QLabel(_Text);
    label->setObjectName(_Name);
    label->setBuddy(_Buddy);
    return label;
}

QString Text(const std::string& _Value) {
    return QString::fromStdString(_Value);
}

// The position in SettingsV2Keys is the same index that the dictionaries and FieldOf use. A key
// that is not in the table gives -1, which a caller has to test before indexing.
int KeyIndex(const std::string& _Key) {
    const auto found = std::find(SettingsV2Keys.begin(), SettingsV2Keys.end(), _Key);
    return found == SettingsV2Keys.end() ? -1 : static_cast<int>(found - SettingsV2Keys.begin());
}

// Relies on the parameter ids being consecutive from A to Z. The mode number and the continuous
// opening flag are handled apart from this range.
bool IsModeParameter(int _Key) {
    return _Key >= GATE_CMOD_A && _Key <= GATE_CMOD_Z;
}

bool IsSensitivity(int _Key) {
    return _Key == GATE_IN1_SEN || _Key == GATE_IN2_SEN || _Key == GATE_IN3_SEN || _Key == GATE_IN4_SEN;
}

// Each input owns three consecutive ids in the order polarity, sensitivity, SMS text, so integer
// division gives the zero-based input. GATE_IN2_SEN is 4 above GATE_IN1_POL, and 4 / 3 = 1, the
// second input. Valid only for ids in the input range.
int InputOf(int _Key) {
    return (_Key - GATE_IN1_POL) / 3;
}

} // namespace

TSettingsPage::TSettingsPage(TFormMain& _Main, TBusinessFacade& _Business)
    : m_Main(_Main), m_Business(_Business) {
    setObjectName("PanModulSettings");
    auto* columns = new QHBoxLayout;
    columns->addWidget(CreateModes(), 0, Qt::AlignTop);
    auto* right = new QVBoxLayout;
    right->addWidget(CreateInputs());
    right->addWidget(CreateNumbers());
    right->addStretch(1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(columns, 1);
    layout->addWidget(CreateButtons());
    // One spin button serves all numeric boxes. The page is only its first parent; NumericEnter
    // moves it to the parent of the box being edited.
    SpinButton = new TSpinButton(this);
    // Must follow the Create calls and the spin button, because the connections are made on the
    // pointers those steps fill.
    ConnectBoxes();
    // Starting hours for the admission period, which stand until settings are shown on the page.
    acgOpen1->Write("07");
    acgOpen2->Write("19");
}

QWidget* TSettingsPage::CreateModes() {
    gbOpenMode = Named<QGroupBox>("gbOpenMode", "Vezérlési módok");
    panModeDiagrams = new TModeDiagrams;
    panModeDiagrams->setObjectName("panModeDiagrams");
    connect(panModeDiagrams, &TModeDiagrams::ModeSelected, this, &TSettingsPage::SelectMode);
    edX1 = new TNumericBox("edX1", "1", true);
    edY1 = new TNumericBox("edY1", "1", true);
    edX2 = new TNumericBox("edX2", "1", true);
    edY2 = new TNumericBox("edY2", "30", true);
    edZ2 = new TNumericBox("edZ2", "1", true);
    edX3 = new TNumericBox("edX3", "1", true);
    edY3 = new TNumericBox("edY3", "30", true);
    edZ3 = new TNumericBox("edZ3", "1", true);
    edX4 = new TNumericBox("edX4", "1", true);
    edZ4 = new TNumericBox("edZ4", "1", true);
    // The captions follow the setting names: mode 1 works with A and B, the other modes with X, Y
    // and Z. Mode 4 has no Y, and ModeBoxes has to keep the same assignment.
    gbMod[0] = CreateModeGroup(1, {{"A:", edX1}, {"B:", edY1}});
    gbMod[1] = CreateModeGroup(2, {{"X:", edX2}, {"Y:", edY2}, {"Z:", edZ2}});
    gbMod[2] = CreateModeGroup(3, {{"X:", edX3}, {"Y:", edY3}, {"Z:", edZ3}});
    gbMod[3] = CreateModeGroup(4, {{"X:", edX4}, {"Z:", edZ4}});
    cbContinuousOpen =
        Named<QCheckBox>("cbContinuousOpen", "Második hívás esetén folyamatos kapu nyitvatartás.");
    cbContinuousOpen->setToolTip(
        "Nyitás után rövid időn belül elindított újabb hívás esetén nyitva marad a "
        "kapu. Harmadik ráhívásra, illetve másik személy kétszeri hívására bezárul.");
    // Starts disabled because no mode is selected yet. SelectMode later reads this enabled state
    // to tell whether the previous mode allowed the option, so it should not be changed elsewhere
    // without care.
    cbContinuousOpen->setEnabled(false);
    auto* grid = new QGridLayout(gbOpenMode);
    grid->setVerticalSpacing(ModeSpacing);
    // The diagrams span all mode rows in the first column, while each mode group takes one row of
    // the second.
    grid->addWidget(panModeDiagrams, 0, 0, Modes, 1);
    for (int i = 0; i < Modes; ++i) {
        grid->addWidget(gbMod[i], i, 1);
    }
    grid->addWidget(cbContinuousOpen, Modes, 0, 1, 2);
    return gbOpenMode;
}

QGroupBox*
TSettingsPage::CreateModeGroup(int _Mode,
                               std::initializer_list<std::pair<const char*, TNumericBox*>> _Boxes) {
    const QString mode = QString::number(_Mode);
    auto* group = Named<QGroupBox>(("gbMod" + mode).toLatin1().constData(), mode + ". mód");
    // The checkable groups act together like radio buttons; the exclusivity comes from SelectMode
    // and the toggled handler below, not from Qt.
    group->setCheckable(true);
    group->setChecked(false);
    group->setFixedHeight(ModePanelHeight);
    auto* row = new QHBoxLayout(group);
    for (const auto& [caption, box] : _Boxes) {
        // Wide enough for four digits in the box's own font, plus 12 pixels for the frame and
        // margins.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance("8888") + 12);
        // The label takes its object name from the box by dropping the two-letter prefix: edX1
        // gives lbX1.
        row->addWidget(Buddy("lb" + box->objectName().mid(2), caption, box));
        row->addWidget(box);
    }
    row->addStretch(1);
    // On the checked state, which a screen reader's toggle sets as a click does; the selected mode stays.
    connect(group, &QGroupBox::toggled, this, [this, _Mode](bool _On) {
        // Acts only when the check mark disagrees with m_Mode. With mode 1 selected, checking
        // group 2 gives true against false and selects mode 2. Unchecking the selected group gives
        // false against true, and selecting the same mode again puts the check back. SelectMode's
        // own setChecked calls agree with m_Mode already, so they do not come back into it.
        if (_On != (m_Mode == _Mode)) {
            SelectMode(_Mode);
        }
    });
    return group;
}

QWidget* TSettingsPage::CreateInputs() {
    auto* group = Named<QGroupBox>("gbInputs");
    auto* grid = new QGridLayout(group);
    grid->addWidget(Named<QLabel>("lbInputType", "Bemenet"), 0, 1);
    grid->addWidget(Named<QLabel>("lbInputSensitivity", "Érz. (mp)"), 0, 2);
    grid->addWidget(Named<QLabel>("lbInputSMS", "SMS üzenet"), 0, 3);
    for (int i = 0; i < Inputs; ++i) {
        const QString n = QString::number(i + 1);
        cbIN[i] = Named<QComboBox>(("cbIN" + n).toLatin1().constData());
        // The order matters: index 0 is written as NO and index 1 as NC when the form is read, and
        // the same indexes are set when it is filled.
        cbIN[i]->addItems({"N.O.", "N.C."});
        edLen[i] = new TNumericBox(("edLen" + n).toLatin1().constData(), "1", false);
        edLen[i]->setFixedWidth(edLen[i]->fontMetrics().horizontalAdvance("8888") + 12);
        edSMS[i] = new TMessageTextBox(("edSMS" + n).toLatin1().constData());
        edSMS[i]->setMinimumWidth(160);
        // Row 0 holds the column headings, so input i sits in row i + 1.
        grid->addWidget(Buddy("lbIN" + n, "IN" + n + " -", cbIN[i]), i + 1, 0);
        grid->addWidget(cbIN[i], i + 1, 1);
        grid->addWidget(edLen[i], i + 1, 2);
        grid->addWidget(edSMS[i], i + 1, 3);
    }
    grid->setColumnStretch(3, 1);
    return group;
}

QWidget* TSettingsPage::CreateNumbers() {
    auto* group = Named<QGroupBox>("gbNumbers");
    auto* grid = new QGridLayout(group);
    grid->addWidget(Named<QLabel>("lbNotify", "Értesítendők:"), 0, 0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        acgTel[i] = new TNumberGrid(("acgTel" + n).toLatin1().constData());
        grid->addWidget(Buddy("lbTel" + n, "Telefonszám " + n + ":", acgTel[i]), i + 1, 0);
        grid->addWidget(acgTel[i], i + 1, 1, Qt::AlignLeft);
    }
    acgSMSfw = new TNumberGrid("acgSMSfw");
    edInstEmail = new TMessageTextBox("edInstEmail");
    acgModulTel = new TNumberGrid("acgModulTel");
    acgOpen1 = new TNumberGrid("acgOpen1", 2, false);
    acgOpen2 = new TNumberGrid("acgOpen2", 2, false);
    grid->addWidget(Buddy("lbSMSfw", "SMS továbbküldés:", acgSMSfw), 5, 0);
    grid->addWidget(acgSMSfw, 5, 1, Qt::AlignLeft);
    grid->addWidget(Buddy("lbInstEmail", "Telepítő email címe:", edInstEmail), 6, 0);
    grid->addWidget(edInstEmail, 6, 1);
    grid->addWidget(Buddy("lbModulTel", "Modul saját száma:", acgModulTel), 7, 0);
    grid->addWidget(acgModulTel, 7, 1, Qt::AlignLeft);
    auto* period = new QHBoxLayout;
    period->addWidget(acgOpen1);
    period->addWidget(new QLabel("-"));
    period->addWidget(acgOpen2);
    period->addStretch(1);
    // Only the first hour grid has this label as its buddy; the second gets a name of its own in
    // Retext.
    grid->addWidget(Buddy("lbOpen", "Beléptetési időszak:", acgOpen1), 8, 0);
    grid->addLayout(period, 8, 1);
    grid->setColumnStretch(1, 1);
    return group;
}

QWidget* TSettingsPage::CreateButtons() {
    sbtMsLoad = Named<QPushButton>("sbtMsLoad", "Betöltés fájlból");
    sbtMsSave = Named<QPushButton>("sbtMsSave", "Mentés fájlba");
    sbtMsDownLoad = Named<QPushButton>("sbtMsDownLoad", "Beolvasás a modulból");
    sbtMsUpload = Named<QPushButton>("sbtMsUpload", "Átöltés a modulba");
    sbtNetSettings = Named<QPushButton>("sbtNetSettings", "Hálózati beállítások");
    sbtChangePW = Named<QPushButton>("sbtChangePW", "Jelszó változtatás");
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 0);
    for (QPushButton* button : {sbtMsLoad, sbtMsSave, sbtMsDownLoad, sbtMsUpload, sbtNetSettings}) {
        layout->addWidget(button);
    }
    // The stretch pushes the password button to the right end, apart from the others.
    layout->addStretch(1);
    layout->addWidget(sbtChangePW);
    return row;
}

void TSettingsPage::ConnectBoxes() {
    // The mode boxes and the sensitivity boxes share the same enter, leave and change handling, so
    // a new numeric box has to be added to this list to get the spin button and the rule check.
    std::vector<TNumericBox*> boxes{edX1, edY1, edX2, edY2, edZ2, edX3, edY3, edZ3, edX4, edZ4};
    boxes.insert(boxes.end(), edLen.begin(), edLen.end());
    for (TNumericBox* box : boxes) {
        connect(box, &TNumericBox::Entered, this, [this, box] { NumericEnter(box); });
        connect(box, &TNumericBox::Left, this, [this, box] { NumericExit(box); });
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            // Keeps the spin button in step with typing in the box it is attached to. While the
            // text is not a number the position stays at the last number, and NumericExit hands
            // that to Validate.
            if (box == UpDownControl && box->Value()) {
                SpinButton->SetPosition(*box->Value());
            }
            CheckBox(box);
        });
    }
    connect(SpinButton, &TSpinButton::Clicked, this, &TSettingsPage::SpinButtonClick);
    for (TNumberGrid* grid : {acgOpen1, acgOpen2}) {
        // Each grid is captured by itself, because the handler has to know which end of the period
        // was edited.
        connect(grid, &TNumberGrid::DigitTyped, this, [this, grid] { PeriodDigitTyped(grid); });
    }
    connect(sbtMsUpload, &QPushButton::clicked, this, &TSettingsPage::sbtMsUploadClick);
    connect(sbtMsSave, &QPushButton::clicked, this, &TSettingsPage::sbtMsSaveClick);
    connect(sbtMsLoad, &QPushButton::clicked, this, &TSettingsPage::sbtMsLoadClick);
    connect(sbtNetSettings, &QPushButton::clicked, this, &TSettingsPage::sbtNetSettingsClick);
}

// Sets the translated accessible names. FieldName builds its messages from them, so they also
// decide how a field is called in error and confirmation texts.
void TSettingsPage::Retext() {
    for (int i = 0; i < Modes; ++i) {
        gbMod[i]->setAccessibleName(gbMod[i]->title()); // a checkable group is named by its own title
    }
    for (int i = 0; i < Inputs; ++i) {
        cbIN[i]->setAccessibleName(MainTexts::Container("TXT_ACC_INPUT_TYPE").arg(i + 1));
        edLen[i]->setAccessibleName(MainTexts::Container("TXT_ACC_SENSITIVITY").arg(i + 1));
        edSMS[i]->setAccessibleName(MainTexts::Container("TXT_ACC_SMS").arg(i + 1));
    }
    acgOpen2->setAccessibleName(MainTexts::Container("TXT_ACC_PERIOD_END"));
    // The notes on marked fields contain translated text too, so they are made anew after the
    // names.
    MarkModuleValues();
}

// Makes one mode current, or none for 0, and brings the diagrams, the group check marks, the
// numeric boxes and the continuous opening option into line with it. A number outside 0 to Modes
// is ignored and the earlier mode stays.
void TSettingsPage::SelectMode(int _Mode) {
    if (_Mode < 0 || _Mode > Modes) {
        return;
    }
    // Set before the groups are checked, because their toggled handler compares the check mark
    // with m_Mode; with the old value it would call back into this method.
    m_Mode = _Mode;
    panModeDiagrams->SelectMode(_Mode);
    for (int i = 0; i < Modes; ++i) {
        gbMod[i]->setChecked(i + 1 == _Mode);
        // Goes through the boxes of all modes, not just the chosen one; slots a mode does not use
        // are null.
        for (TNumericBox* box : ModeBoxes(i + 1)) {
            if (box) {
                box->Validate(TNumericBox::Minimum);
            }
        }
    }
    const bool continuousAllowed = _Mode == 2 || _Mode == 3;
    // The enabled state shows whether the mode being left allowed the option, so the choice is
    // remembered once. Checked in mode 2, it is stored and cleared on going to mode 1, left alone
    // on going on to mode 4, and checked again in mode 3.
    if (!continuousAllowed && cbContinuousOpen->isEnabled()) {
        cbContinuousOpen->setProperty("remembered", cbContinuousOpen->isChecked());
        cbContinuousOpen->setChecked(false);
        cbContinuousOpen->setEnabled(false);
    } else if (continuousAllowed && !cbContinuousOpen->isEnabled()) {
        // Before anything has been remembered the property is an invalid QVariant, which converts
        // to false.
        cbContinuousOpen->setChecked(cbContinuousOpen->property("remembered").toBool());
        cbContinuousOpen->setEnabled(true);
    }
}

// Gives the boxes in parameter order: A and B for mode 1, X, Y and Z for the others. Null means
// that the mode has no such parameter, and a mode outside 1 to 4 gives three nulls, so callers
// test each entry.
std::array<TNumericBox*, 3> TSettingsPage::ModeBoxes(int _Mode) const {
    switch (_Mode) {
    case 1:
        return {edX1, edY1, nullptr};
    case 2:
        return {edX2, edY2, edZ2};
    case 3:
        return {edX3, edY3, edZ3};
    case 4:
        // The middle slot stays null so that Z keeps index 2, which FieldOf reaches by the
        // distance from X.
        return {edX4, nullptr, edZ4};
    default:
        return {nullptr, nullptr, nullptr};
    }
}

// Puts starting values into the boxes of all modes. Filling the form touches only the boxes of the
// selected mode, so without this the others would keep text from earlier settings.
void TSettingsPage::ResetModeBoxes() {
    for (const auto& [box, text] : std::initializer_list<std::pair<TNumericBox*, const char*>>{{edX1, "1"},
                                                                                               {edY1, "30"},
                                                                                               {edX2, "1"},
                                                                                               {edY2, "30"},
                                                                                               {edZ2, "1"},
                                                                                               {edX3, "1"},
                                                                                               {edY3, "30"},
                                                                                               {edZ3, "1"},
                                                                                               {edX4, "1"},
                                                                                               {edZ4, "1"}}) {
        box->setText(text);
    }
}

// Maps a setting's index to the widget that edits it now. The answer for mode parameters changes
// with m_Mode, and null means that no widget stands for the setting at the moment, so the result
// has to be tested and not kept across a mode change.
QWidget* TSettingsPage::FieldOf(int _Key) const {
    if (_Key == GATE_CMOD_MOD) {
        return gbOpenMode;
    }
    if (_Key == GATE_CMOD_S) {
        return cbContinuousOpen;
    }
    if (IsModeParameter(_Key)) {
        const std::array<TNumericBox*, 3> boxes = ModeBoxes(m_Mode);
        // In mode 1 only A and B have boxes. In the other modes the distance from X picks the box,
        // so Y gives index 1, and A and B give null.
        return m_Mode == 1 ? (_Key == GATE_CMOD_A   ? boxes[0]
                              : _Key == GATE_CMOD_B ? boxes[1]
                                                    : nullptr)
                           : (_Key >= GATE_CMOD_X ? boxes[_Key - GATE_CMOD_X] : nullptr);
    }
    if (_Key >= GATE_IN1_POL && _Key <= GATE_IN4_SMS) {
        const int input = InputOf(_Key);
        // The remainder picks the column. GATE_IN3_SMS is 8 above the first id: 8 / 3 = 2 is the
        // third input and 8 % 3 = 2 is its SMS text.
        const int field = (_Key - GATE_IN1_POL) % 3;
        return field == 0   ? static_cast<QWidget*>(cbIN[input])
               : field == 1 ? static_cast<QWidget*>(edLen[input])
                            : edSMS[input];
    }
    if (_Key >= GATE_ENR1_PN && _Key <= GATE_ENR4_PN) {
        return acgTel[_Key - GATE_ENR1_PN];
    }
    switch (_Key) {
    case CALL_FWNR1_PN:
        return acgSMSfw;
    case GATE_SMAIL_VAL:
        return edInstEmail;
    case SYS_CONF_SCID:
        return acgModulTel;
    case SHEMA_BEGIN:
        return acgOpen1;
    case SHEMA_END:
        return acgOpen2;
    case REM_IPR1_IP:
        // The network settings are edited on a separate form, so these keys have a field only
        // while m_FormAPN is set.
        return m_FormAPN ? m_FormAPN->edIP1 : nullptr;
    case REM_IPR1_PORT:
        return m_FormAPN ? m_FormAPN->edPort1 : nullptr;
    case GPRS_APN1_APN:
        return m_FormAPN ? m_FormAPN->edAPN : nullptr;
    case GPRS_APN1_UN:
        return m_FormAPN ? m_FormAPN->edAPNUserName : nullptr;
    case GPRS_APN1_PW:
        return m_FormAPN ? m_FormAPN->edAPNPassword : nullptr;
    default:
        return nullptr;
    }
}

// The field's accessible name (translated with the window), then its setting's key.
QString TSettingsPage::FieldName(int _Key) const {
    const QString key = Text(std::string(SettingsV2Keys[_Key]));
    const QWidget* field = FieldOf(_Key);
    // The mode setting is represented by a group box, which is named by its title and not by an
    // accessible name.
    if (const auto* group = qobject_cast<const QGroupBox*>(field)) {
        return group->title() + " (" + key + ")";
    }
    const QString name = field ? field->accessibleName() : QString();
    // A setting with no field, or with an unnamed one, is still identified by its bare key.
    return name.isEmpty() ? key : name + " (" + key + ")";
}

// Finds the setting that the box edits at present by trying the mode parameters and sensitivities,
// and marks the box with that setting's rule if the text breaks it. Since FieldOf follows the
// selected mode, a box of another mode matches no key and falls through to the check at the end.
void TSettingsPage::CheckBox(TNumericBox* _Box) {
    for (int key = 0; key < static_cast<int>(SettingsV2KeyCount); ++key) {
        if (!IsModeParameter(key) && !IsSensitivity(key)) {
            continue;
        }
        const bool sensitivity = IsSensitivity(key);
        if ((sensitivity && edLen[InputOf(key)] != _Box) || (!sensitivity && FieldOf(key) != _Box)) {
            continue;
        }
        // Sensitivity is typed in seconds but its rule is given the text with three zeros added,
        // so 5 is checked as 5000. Form_To_SettingDict, in contrast, stores the text as typed.
        const std::string value = (_Box->text() + (sensitivity ? "000" : "")).toStdString();
        // Text that is not a number is not passed to the check; the rule itself becomes the
        // message. An empty result means the value is accepted.
        const auto rule = _Box->Value() ? TSettingRules::Check(SettingsV2Keys[key], value)
                                        : TSettingRules::Rule(SettingsV2Keys[key]);
        _Box->Mark(rule ? Text(RenderMessage(*rule)) : QString());
        return;
    }
    // A box of a mode not selected: only a whole number is asked of it.
    _Box->Mark(_Box->Value() ? QString() : Text(RenderMessage(*TSettingRules::Rule("GATE:CMOD.X"))));
}

void TSettingsPage::Form_To_SettingDict(TSettingsV2& _Dict) const {
    // Filled as a local and assigned at the end because the target may be m_Shown itself, as in
    // ShowSettings, while the network keys below still read the old m_Shown.
    TSettingsV2 dict;
    dict[GATE_CMOD_MOD] = std::to_string(m_Mode);
    dict[GATE_CMOD_S] = cbContinuousOpen->isChecked() ? "1" : "0";
    for (int key = GATE_CMOD_A; key <= GATE_CMOD_Z; ++key) {
        // A parameter that the selected mode does not use has no box and is stored as empty text.
        // The cast relies on FieldOf giving only numeric boxes for this range.
        const QWidget* box = FieldOf(key);
        dict[key] = box ? static_cast<const TNumericBox*>(box)->text().toStdString() : std::string();
    }
    for (int i = 0; i < Inputs; ++i) {
        dict[GATE_IN1_POL + 3 * i] = cbIN[i]->currentIndex() == 1 ? "NC" : "NO";
        dict[GATE_IN1_SEN + 3 * i] = edLen[i]->text().toStdString();
        dict[GATE_IN1_SMS + 3 * i] = edSMS[i]->text().toStdString();
    }
    for (int i = 0; i < 4; ++i) {
        dict[GATE_ENR1_PN + i] = acgTel[i]->Read().toStdString();
    }
    dict[CALL_FWNR1_PN] = acgSMSfw->Read().toStdString();
    dict[GATE_SMAIL_VAL] = edInstEmail->text().toStdString();
    dict[SYS_CONF_SCID] = acgModulTel->Read().toStdString();
    dict[SHEMA_BEGIN] = acgOpen1->Read().toStdString();
    dict[SHEMA_END] = acgOpen2->Read().toStdString();
    for (int key = REM_IPR1_IP; key <= GPRS_APN1_PW; ++key) {
        // The loop relies on the network ids being consecutive. Without the network form the cast
        // of null gives null, and the value last shown is kept, so these settings do not look
        // edited.
        const auto* box = qobject_cast<const QLineEdit*>(FieldOf(key));
        dict[key] = box ? box->text().toStdString() : m_Shown[key];
    }
    _Dict = dict;
}

TSettingsSnapshot TSettingsPage::SettingDict_To_BusinessManager(const TSettingsV2& _Dict) const {
    // Takes three states: the current settings, what the page showed, and what it holds now. The
    // middle one separates a user's edit from a value the page could only show approximately.
    return TSettingsForm::Edited(m_Business.SettingsSnapshot(), m_Shown, _Dict);
}

void TSettingsPage::BusinessManager_To_SettingDict(TSettingsV2& _Dict) {
    // Besides filling the dictionary this keeps the shown form of each setting, whose Exact flag
    // MarkModuleValues needs later.
    m_ShownSettings = TSettingsForm::Shown(m_Business.SettingsSnapshot());
    for (std::size_t i = 0; i < SettingsV2KeyCount; ++i) {
        _Dict[i] = m_ShownSettings[i].Text;
    }
}

void TSettingsPage::SettingDict_To_Form(const TSettingsV2& _Dict) {
    // Text that is not a number converts to 0, which selects no mode.
    const int mode = QString::fromStdString(_Dict[GATE_CMOD_MOD]).toInt();
    // Comes first because it may overwrite the continuous opening check mark from the remembered
    // choice; the next line then sets the value from the dictionary.
    SelectMode(mode);
    cbContinuousOpen->setChecked(_Dict[GATE_CMOD_S] == "1");
    const std::array<TNumericBox*, 3> boxes = ModeBoxes(mode);
    const std::array<std::string, 3> parameters =
        mode == 1 ? std::array{_Dict[GATE_CMOD_A], _Dict[GATE_CMOD_B], std::string()}
                  : std::array{_Dict[GATE_CMOD_X], _Dict[GATE_CMOD_Y], _Dict[GATE_CMOD_Z]};
    for (int i = 0; i < 3; ++i) {
        // An empty parameter leaves the box as it is. The text read back then differs from the
        // dictionary, which is how such a field comes to be marked.
        if (boxes[i] && !parameters[i].empty()) {
            boxes[i]->setText(Text(parameters[i]));
        }
    }
    for (int i = 0; i < Inputs; ++i) {
        // Any text other than NC appears as N.O.
        cbIN[i]->setCurrentIndex(_Dict[GATE_IN1_POL + 3 * i] == "NC" ? 1 : 0);
        edLen[i]->setText(Text(_Dict[GATE_IN1_SEN + 3 * i]));
        edSMS[i]->setText(Text(_Dict[GATE_IN1_SMS + 3 * i]));
    }
    for (int i = 0; i < 4; ++i) {
        acgTel[i]->Write(Text(_Dict[GATE_ENR1_PN + i]));
    }
    acgSMSfw->Write(Text(_Dict[CALL_FWNR1_PN]));
    edInstEmail->setText(Text(_Dict[GATE_SMAIL_VAL]));
    acgModulTel->Write(Text(_Dict[SYS_CONF_SCID]));
    acgOpen1->Write(Text(_Dict[SHEMA_BEGIN]));
    acgOpen2->Write(Text(_Dict[SHEMA_END]));
    for (int key = REM_IPR1_IP; key <= GPRS_APN1_PW; ++key) {
        if (auto* box = qobject_cast<QLineEdit*>(FieldOf(key))) {
            box->setText(Text(_Dict[key]));
        }
    }
}

// The business manager's settings onto the page. What the boxes then hold is what the page shows of
// them: a box whose value stays so writes nothing. A value the page cannot show exactly is marked.
void TSettingsPage::ShowSettings() {
    BusinessManager_To_SettingDict(SettingsDict);
    SettingDict_To_Form(SettingsDict);
    // Read back from the widgets and not copied from the dictionary, because a widget may hold
    // something other than what it was given. The marking below compares the two, so it has to
    // come last.
    Form_To_SettingDict(m_Shown);
    MarkModuleValues();
}

void TSettingsPage::MarkModuleValues() {
    // Old marks are undone before new ones are set; otherwise the note of an earlier mark would be
    // saved as the field's own tooltip and come back for good.
    for (QWidget* widget : m_Marked) {
        widget->setToolTip(widget->property("ownValueHint").toString());
        widget->setAccessibleDescription(QString());
        QFont font = widget->font();
        font.setItalic(false);
        widget->setFont(font);
    }
    m_Marked.clear();
    const TSettingsSnapshot settings = m_Business.SettingsSnapshot();
    for (std::size_t key = 0; key < SettingsV2KeyCount; ++key) {
        QWidget* widget = FieldOf(static_cast<int>(key));
        // Two things must hold for a field to stay unmarked: the setting had an exact shown form,
        // and the widget gave back the same text. An empty polarity, for example, appears as N.O.
        // and reads back as NO, so the field is marked.
        const bool shownAsIs = m_ShownSettings[key].Exact && SettingsDict[key] == m_Shown[key];
        if (shownAsIs || !widget) {
            continue;
        }
        // The note is worded from the stored value, not from the dictionary text, since that text
        // is what may be inexact.
        const std::string value = settings.Value(SettingsV2Keys[key]);
        const QString note = MainTexts::Container("TXT_MODULE_OWN_VALUE")
                                 .arg(Text(RenderMessage(TSettingModel::Words(SettingsV2Keys[key], value))));
        // The widget carries its own tooltip in this property while the note replaces it.
        widget->setProperty("ownValueHint", widget->toolTip());
        widget->setToolTip(note);
        widget->setAccessibleDescription(note); // what a screen reader says of the mark
        QFont font = widget->font();
        font.setItalic(true);
        widget->setFont(font);
        m_Marked.push_back(widget);
    }
}

void TSettingsPage::SettingMem_To_Form() {
    // Needed before the settings are shown, because filling the form leaves the boxes of
    // unselected modes alone.
    ResetModeBoxes();
    ShowSettings();
}

// Unlike SettingMem_To_Form, this keeps what the boxes of the other modes hold.
void TSettingsPage::TakeDownload() {
    ShowSettings();
}

// The settings as the page's edits make them, put into the business manager after the rules' check of
// every value the edits change. False, with the first refused value named and marked, when one breaks
// its rule.
bool TSettingsPage::TakeEdits() {
    TSettingsV2 dict;
    Form_To_SettingDict(dict);
    const TSettingsSnapshot before = m_Business.SettingsSnapshot();
    const TSettingsSnapshot edited = SettingDict_To_BusinessManager(dict);
    for (int key = 0; key < static_cast<int>(SettingsV2KeyCount); ++key) {
        const std::string value = edited.Value(SettingsV2Keys[key]);
        // Unchanged values are not checked, so a value that already stood in the settings does not
        // block the user's other edits, even if it breaks a rule.
        if (value == before.Value(SettingsV2Keys[key])) {
            continue;
        }
        if (const auto rule = TSettingRules::Check(SettingsV2Keys[key], value)) {
            const QString text = Text(RenderMessage(*rule));
            // Only numeric boxes can be marked; a refused value in another kind of field is
            // reported by the dialog alone.
            if (auto* box = qobject_cast<TNumericBox*>(FieldOf(key))) {
                box->Mark(text);
            }
            ShowError(MainTexts::Container("TXT_FIELD_REFUSED").arg(FieldName(key), text));
            // Leaves before anything is stored, so one refused value holds back all the edits, and
            // the baseline stays as it was.
            return false;
        }
    }
    SettingsDict = dict;
    m_Business.SetSettings(edited);
    // The boxes now show the business manager's values: a box set back to what it showed before is an
    // edit again.
    m_Shown = dict;
    return true;
}

// Each line of the write as it will be sent: the setting, the module's value and the new one in words.
QString TSettingsPage::ChangesText(const std::vector<TSettingChange>& _Plan) const {
    QStringList lines;
    const auto words = [](const TSettingChange& _Change, const std::string& _Value, bool _Known) {
        return _Known ? Text(RenderMessage(TSettingModel::Words(_Change.Key, _Value)))
                      : MainTexts::Container("TXT_VAL_UNKNOWN");
    };
    // The start of the period is held back until its end follows, so that both print as one line.
    // This depends on the start coming before the end in the plan.
    std::optional<TSettingChange> begin;
    for (const TSettingChange& change : _Plan) {
        if (change.Key == "SHEMA.BEGIN") {
            begin = change;
        } else if (change.Key == "SHEMA.END" && begin) {
            const auto period = [](const std::string& _Begin, const std::string& _End, bool _Known) {
                return _Known ? Text(_Begin) + "–" + Text(_End) : MainTexts::Container("TXT_VAL_UNKNOWN");
            };
            // A start going from 07 to 08 and an end going from 19 to 20 read as 07–19 and 08–20
            // in a single line.
            lines << MainTexts::Container("TXT_MSUP_PERIOD_CHANGE")
                         .arg(period(begin->Old, change.Old, change.OldKnown),
                              period(begin->New, change.New, true));
        } else {
            const int key = KeyIndex(change.Key);
            // A key outside the settings table has no field name and is printed as it is. The new
            // value is passed as known, since it comes from the page's side.
            lines << (key < 0 ? Text(change.Key) : FieldName(key)) + ": " +
                         words(change, change.Old, change.OldKnown) + " → " + words(change, change.New, true);
        }
    }
    return MainTexts::Container("TXT_MSUP_CONFIRM") + "\n\n" + lines.join('\n');
}

void TSettingsPage::sbtMsUploadClick() {
    // Dropping the focus first makes a numeric box still being edited go through NumericExit, so
    // its text is validated before the edits are read.
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    if (!m_Main.StopPending()) {
        AskToWrite(false);
    }
}

// Takes the edits, works out what would be written, asks the user, and starts the write only on a
// Yes. The flag picks the network settings or the page's settings for both the plan and the write,
// so the two have to stay paired.
void TSettingsPage::AskToWrite(bool _Network) {
    if (!TakeEdits()) {
        return;
    }
    // Asked for after TakeEdits, because the plan is made from the settings that the facade holds
    // by then.
    const std::vector<TSettingChange> plan = m_Business.SettingsWritePlan(_Network);
    // With nothing to write the user is told so, and no operation is started.
    if (plan.empty()) {
        ShowMyMessageDlg(MainTexts::Container("TXT_MSUP_NOTHING"), QMessageBox::Information, QMessageBox::Ok,
                         {MainTexts::Constant("OK")}, MainTexts::Constant("Information"));
        return;
    }
    // The answer arrives through a callback, so the flag is captured by value and does not depend
    // on this call's stack frame.
    ShowMyMessageDlg(ChangesText(plan), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                     {MainTexts::Constant("Yes"), MainTexts::Constant("No")}, MainTexts::Constant("Question"),
                     [this, _Network](int _Answer) {
                         // Any answer but Yes only stops the write; the edits were already taken
                         // into the business manager and stay there.
                         if (_Answer != mrYes) {
                             return;
                         }
                         m_Main.BeginOperation(otWriteProperties, [this, _Network] {
                             if (_Network) {
                                 m_Business.Write(dtPropertiesDialog);
                             } else {
                                 m_Business.WriteSettings();
                             }
                         });
                     });
}

void TSettingsPage::ShowUploadResult() {
    const TWriteSummary written = m_Business.LastOutcome().Written;
    QString text = MainTexts::Container("TXT_MSUP_DONE");
    // The backup line appears only when the last outcome names a backup file.
    if (!written.BackupPath.empty()) {
        text += "\n" + MainTexts::Container("TXT_MSUP_BACKUP").arg(Text(written.BackupPath));
    }
    ShowMyMessageDlg(text, QMessageBox::Information, QMessageBox::Ok, {MainTexts::Constant("OK")},
                     MainTexts::Constant("Information"));
}

void TSettingsPage::sbtMsSaveClick() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    FileDialog::SaveFile(this, sbtMsSave->text(), m_Main.WorkDirectory(), SettingsFilter,
                         [this](const QString& _Chosen) {
                             // An empty name means that no file was chosen, so neither the work
                             // directory nor the settings are touched.
                             if (_Chosen.isEmpty()) {
                                 return;
                             }
                             QString fileName = _Chosen;
                             // The extension is added only when there is none: gate becomes
                             // gate.BRBS, while gate.txt is left as typed.
                             if (QFileInfo(fileName).suffix().isEmpty()) {
                                 fileName += ".BRBS";
                             }
                             m_Main.SetWorkDirectory(QFileInfo(fileName).absolutePath());
                             // The file is saved from the business manager, so the page's edits
                             // have to be taken first. A refused value ends the save before a file
                             // is written, though the new work directory is kept.
                             if (!TakeEdits()) {
                                 return;
                             }
                             const TFileReport report = m_Business.Save(dtProperties, fileName.toStdString());
                             if (!report.Success) {
                                 ShowError(Text(ReportError(report)));
                             }
                         });
}

void TSettingsPage::sbtMsLoadClick() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    FileDialog::OpenFile(this, sbtMsLoad->text(), m_Main.WorkDirectory(), OpenFilter,
                         [this](const QString& _Chosen) {
                             if (_Chosen.isEmpty()) {
                                 return;
                             }
                             // Compared in upper case, so tvd works as well. Any other extension
                             // goes to the loader for settings files.
                             if (QFileInfo(_Chosen).suffix().toUpper() == "TVD") {
                                 LoadTovikFile(_Chosen);
                             } else {
                                 LoadSettingsFile(_Chosen);
                             }
                         });
}

// A file with lines that cannot be read is loaded only when the user, told which, chooses the rest.
void TSettingsPage::LoadSettingsFile(const QString& _FileName) {
    // A copy that the answer callback below can own, because the reference passed in may be gone
    // when the user answers.
    const std::string file = _FileName.toStdString();
    std::vector<std::string> missing;
    // The last argument tells whether a file may be loaded without its unreadable lines. The first
    // try passes false, and the list of skipped lines in its report becomes the question to the
    // user.
    const TFileReport report = m_Business.LoadSettingsFile(file, false, missing, false);
    if (report.Success) {
        ShowSettings();
        return;
    }
    // A failure with no skipped lines has another cause, so there is no remainder to offer and the
    // reason is shown.
    if (report.SkippedCount == 0) {
        ShowError(MainTexts::Container("TXT_FILE_REFUSED").arg(Text(ReportError(report))));
        return;
    }
    QStringList lines;
    for (const TSkippedLine& line : report.SkippedLines) {
        lines << MainTexts::Container("TXT_USERS_LINE").arg(line.Line) + ": " +
                     Text(RenderMessage(line.Reason));
    }
    ShowMyMessageDlg(
        MainTexts::Container("TXT_FILE_LOAD_REST").arg(report.SkippedCount).arg(lines.join('\n')),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
        {MainTexts::Constant("Yes"), MainTexts::Constant("No")}, MainTexts::Constant("Question"),
        [this, file](int _Answer) {
            if (_Answer != mrYes) {
                return;
            }
            std::vector<std::string> missingKeys;
            // The file is read a second time, now with leave to skip lines. This can still fail,
            // so its report is checked like the first.
            const TFileReport rest = m_Business.LoadSettingsFile(file, false, missingKeys, true);
            if (rest.Success) {
                ShowSettings();
            } else {
                ShowError(MainTexts::Container("TXT_FILE_REFUSED").arg(Text(ReportError(rest))));
            }
        });
}

void TSettingsPage::LoadTovikFile(const QString& _FileName) {
    m_Main.SetWorkDirectory(QFileInfo(_FileName).absolutePath());
    std::vector<TTextMessage> notes;
    const TFileReport report = m_Business.ApplyTovikFile(_FileName.toStdString(), notes);
    if (!report.Success) {
        ShowError(Text(ReportError(report)));
        return;
    }
    // Resets the boxes of all modes before showing the result, which loading a settings file does
    // not do.
    SettingMem_To_Form();
    // Notes can accompany a successful load, so they are shown as information once the page
    // already has the new values.
    if (!notes.empty()) {
        QStringList lines;
        for (const TTextMessage& note : notes) {
            lines << Text(RenderMessage(note));
        }
        ShowMyMessageDlg(lines.join('\n'), QMessageBox::Information, QMessageBox::Ok,
                         {MainTexts::Constant("OK")}, MainTexts::Constant("Information"));
    }
}

void TSettingsPage::sbtNetSettingsClick() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // The same form is shown again each time, and raise brings it forward if it is already open
    // behind another window.
    if (m_FormAPN) {
        m_FormAPN->show();
        m_FormAPN->raise();
    }
}

void TSettingsPage::ShowError(const QString& _Text) {
    ShowMyMessageDlg(_Text, QMessageBox::Critical, QMessageBox::Ok, {MainTexts::Constant("OK")},
                     MainTexts::Container("TXT_ERROR_TITLE"));
}

// Attaches the shared spin button to the box that was entered: beside it when the box is narrow,
// otherwise inside its right end.
void TSettingsPage::NumericEnter(TNumericBox* _Box) {
    // The geometry below is in the coordinates of the box's parent, so the button has to be moved
    // there first. setParent also hides a widget, which is why show is called at the end.
    SpinButton->setParent(_Box->parentWidget());
    const int spinWidth = SpinButton->width();
    const QRect box = _Box->geometry();
    const int needed = _Box->fontMetrics().horizontalAdvance("888") + spinWidth;
    // The button goes inside only if three digits and the button fit next to each other.
    if (_Box->contentsRect().width() < needed) {
        // QRect::right is the last pixel within the box, hence the + 1. A box at 10 with width 40
        // ends at 49, and the button starts at 50.
        SpinButton->setGeometry(box.right() + 1, box.top(), spinWidth, box.height());
    } else {
        const int height = _Box->contentsRect().height();
        // Leaves two pixels at the right edge and centres the button vertically. With the box at
        // 10, width 60 and a button 16 wide, the button starts at 10 + 60 - 16 - 2 = 52.
        SpinButton->setGeometry(box.left() + box.width() - spinWidth - 2,
                                box.top() + (box.height() - height) / 2, spinWidth, height);
    }
    // A box without a valid number starts the button at the minimum.
    SpinButton->SetPosition(_Box->Value().value_or(TNumericBox::Minimum));
    UpDownControl = _Box;
    SpinButton->show();
    SpinButton->raise();
}

void TSettingsPage::NumericExit(TNumericBox* _Box) {
    // The spin button's own click takes no focus, so leaving means another control took it.
    _Box->Validate(_Box == UpDownControl ? SpinButton->Position() : TNumericBox::Minimum);
    SpinButton->hide();
    // Detached only after Validate, which needs to know whether the button belonged to this box.
    // From here on text changes no longer move the button's position, and clicks are ignored until
    // another box is entered.
    UpDownControl = nullptr;
}

void TSettingsPage::SpinButtonClick(bool) {
    // Setting the text runs the textChanged handler, which sets the button's position again; the
    // flag ignores a click reported during that. Without an attached box there is nothing to write
    // to.
    if (m_OnUpDowChange || !UpDownControl) {
        return;
    }
    m_OnUpDowChange = true;
    // The direction argument is not needed, because the button's position already holds the new
    // number.
    UpDownControl->setText(QString::number(SpinButton->Position()));
    m_OnUpDowChange = false;
}

// An empty cell of the edited grid counts as "0".
void TSettingsPage::PeriodDigitTyped(TNumberGrid* _Grid) {
    // Reads the cells from left to right as decimal digits. With 1 typed and the second cell
    // empty, the hour is 1 * 10 + 0 = 10, so a half-typed hour still gives a number.
    const auto hour = [](const TNumberGrid* _Hour) {
        int value = 0;
        for (int i = 0; i < _Hour->CellCount(); ++i) {
            const QChar cell = _Hour->Cell(i);
            value = value * 10 + (cell.isDigit() ? cell.digitValue() : 0);
        }
        return value;
    };
    // The last argument is true when the start was edited and false when the end was, so the
    // calculation knows which side the user has just changed.
    const TAdmissionPeriod period =
        TAdmissionPeriod::AfterEdit(hour(acgOpen1), hour(acgOpen2), _Grid == acgOpen1);
    // Both grids are written, not just the edited one, because the result is a whole period.
    acgOpen1->Write(period.BeginText());
    acgOpen2->Write(period.EndText());
}
