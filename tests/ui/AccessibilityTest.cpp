/*
 * Works the program's windows as a screen reader or keyboard user would, against a simulated USB
 * module. Most tests begin with Connect, which waits until the first settings download and the
 * connection scene are over. They then walk the accessibility tree, trigger accessible actions or
 * send keys, and compare the outcome with the state of the pages, the managers and the focus. Many
 * effects come through timers and posted events, so checks often wait for a condition. Keyboard
 * steps also need the window to be active, because focus is read from the application.
 */
#include "business/BusinessManager.h"
#include "connection/ConnectionManager.h"
#include "ui/ConnectionPage.h"
#include "ui/EventLogPage.h"
#include "ui/FormAPN.h"
#include "ui/FormCon.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormMain.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"
#include "ui/SettingsPage.h"
#include "ui/StateForm.h"
#include "ui/UserPage.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <map>
#include <set>

namespace {

constexpr int Wait = 20000; // ms
// The language numbers are the item data of the language box; ChooseLanguage looks its entry up by
// them.
constexpr int English = 1033;
constexpr int Hungarian = 1038;
constexpr int CellsLookedAt = 40; // of a table: its header and first rows stand for the rest

// Gives the class and the named ancestors from the outside in: an object "b" in an unnamed parent
// inside "a" has the path "a/b". Null is allowed, so a failure message can pass a focus or active
// window that doesn't exist.
QString Describe(const QObject* _Object) {
    if (!_Object) {
        return "(none)";
    }
    QString path;
    for (const QObject* object = _Object; object; object = object->parent()) {
        if (!object->objectName().isEmpty()) {
            path = object->objectName() + (path.isEmpty() ? "" : "/" + path);
        }
    }
    return QString("%1 %2").arg(_Object->metaObject()->className(), path);
}

// A control as a screen reader finds it: where it is in its window's tree, its role and name.
struct TAccessibleControl {
    // Built from object names and child positions, not from shown texts, so the same control has
    // the same key in both languages.
    QString Where;
    QAccessible::Role Role;
    QString Name;
    QStringList Actions;
};

// Every control of the tree that a user can operate: shown, enabled, and focusable or with an action.
void CollectOperable(QAccessibleInterface* _Node, const QString& _Where,
                     std::vector<TAccessibleControl>& _Out) {
    // An invisible node ends the walk for everything below it. A disabled one is only left out of
    // the list further down, and its children are still visited.
    if (!_Node || !_Node->isValid() || _Node->state().invisible) {
        return;
    }
    const QAccessible::State state = _Node->state();
    const QStringList actions =
        _Node->actionInterface() ? _Node->actionInterface()->actionNames() : QStringList();
    // Either sign is enough: a control may take the focus without offering an action, or offer an
    // action without taking the focus.
    const bool operable = !state.disabled && (state.focusable || !actions.isEmpty());
    // A table cell is named by its content, a label is read and not worked.
    const QAccessible::Role role = _Node->role();
    if (operable && role != QAccessible::Cell && role != QAccessible::ColumnHeader &&
        role != QAccessible::StaticText) {
        _Out.push_back({_Where, _Node->role(), _Node->text(QAccessible::Name), actions});
    }
    // A table of 1000 cells adds 40 visits here instead of 1000; nodes of other roles are walked
    // in full.
    const int count = _Node->role() == QAccessible::Table ? std::min(_Node->childCount(), CellsLookedAt)
                                                          : _Node->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = _Node->child(i);
        // A child without an object or object name goes by its index. A null child also gets its
        // index, and the recursive call returns on it at once.
        const QString name = child && child->object() && !child->object()->objectName().isEmpty()
                                 ? child->object()->objectName()
                                 : QString::number(i);
        CollectOperable(child, _Where + "/" + name, _Out);
    }
}

// An accented letter is only a hint: a Hungarian name without one passes unnoticed, and a correct
// English name may hold one. That is why the caller also compares with the recorded Hungarian
// name.
bool HasHungarianLetters(const QString& _Text) {
    return _Text.contains(QRegularExpression("[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"));
}

// Qt delivers Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier. The result is
// null when no widget has the focus afterwards, and callers must check for that.
QWidget* FocusAfter(QWidget* _Focused, bool _Forward) {
    QTest::keyClick(_Focused, _Forward ? Qt::Key_Tab : Qt::Key_Backtab,
                    _Forward ? Qt::NoModifier : Qt::ShiftModifier);
    return QApplication::focusWidget();
}

// A tab stop that draws no focus: a container that takes it for nothing.
bool DrawsNoFocus(const QWidget* _Widget) {
    // The meta object is compared exactly, because tables and text boxes also derive from QFrame
    // and a cast would match them. A label counts when Tab reaches it but its text can't be
    // selected by keyboard.
    const QMetaObject* type = _Widget->metaObject();
    return type == &QWidget::staticMetaObject || type == &QScrollArea::staticMetaObject ||
           type == &QStackedWidget::staticMetaObject || type == &QFrame::staticMetaObject ||
           (qobject_cast<const QLabel*>(_Widget) && _Widget->focusPolicy() & Qt::TabFocus &&
            !(static_cast<const QLabel*>(_Widget)->textInteractionFlags() & Qt::TextSelectableByKeyboard));
}

// The helpers hold ASSERT macros, which leave only the helper. A test that calls them goes on
// after such a failure, though it is still marked as failed.
class AccessibilityTest : public TMainWindowFixture {
protected:
    // Connected over USB to a module with a few users, the settings downloaded, the window active.
    void Connect() {
        // The configuration and the module are in place before the program starts, so with
        // Auto=True it connects by itself and no test has to press anything.
        WriteConfiguration("[USB]\nAuto=True\n");
        StartModule();
        StartProgram();
        ASSERT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 0 && Idle(); }, Wait));
        // The connection dialog's scene plays on over the download; the windows are walked once it is gone.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return m_ScenesEnded.contains("USB") && SceneOver() && Idle(); }, Wait));
        // Key events and focusWidget depend on the active window, and dialogs were in front until
        // now.
        Activate(&Main());
    }

    // Business manager, main window and progress dialog don't finish at the same moment, so all of
    // them are asked. The enabled page button shows that the window has its controls back.
    bool Idle() {
        return Business().OperationStatus() != osInProgress && Main().CurrentOperation() == otNone &&
               Main().sbtPhone->isEnabled() && !m_Windows->FormProgress().isVisible();
    }

    // Asks the window system and sets Qt's own active window as well, then waits, since activation
    // may arrive later as an event.
    static void Activate(QWidget* _Window) {
        _Window->show();
        _Window->activateWindow();
        QApplication::setActiveWindow(_Window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(_Window));
    }

    void ChooseLanguage(int _Language) {
        auto* languages = Main().findChild<QComboBox*>("lcLanguage");
        ASSERT_TRUE(languages);
        // Searching by number keeps this independent of the order and wording of the entries.
        languages->setCurrentIndex(languages->findData(_Language));
        QTest::qWait(50); // the posted re-texting and layout events; nothing else is waited for
    }

    // Each page of the main window and each other window, shown in turn; _Visit gets the window shown and
    // a name for it.
    void ForEachWindow(const std::function<void(QWidget*, const QString&)>& _Visit) {
        // The status timer gives the window back on its next tick after a progress dialog was shown.
        QWidget* frame = Main().findChild<QWidget*>("panFrame");
        ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->isEnabled(); }, Wait));
        for (QPushButton* button : PageButtons()) {
            button->click();
            // The button's name is part of the key, so a control of the frame seen on four pages
            // is recorded once for each page.
            _Visit(&Main(), "TFormMain " + button->objectName());
        }
        // The windows are shown directly, without the operations that normally open them, and each
        // is hidden before the next so that only one is up during a visit.
        for (QWidget* window : std::initializer_list<QWidget*>{
                 &m_Windows->StateForm(), &m_Windows->FormLOGDownload(), &m_Windows->FormPW(),
                 &m_Windows->FormAPN(), &m_Windows->FormProgress()}) {
            m_Windows->FormProgress().CloseAt = QDateTime(); // kept up
            window->show();
            QTest::qWait(20); // the posted show and layout events
            _Visit(window, window->objectName());
            window->hide();
        }
    }

    std::vector<QPushButton*> PageButtons() {
        return {Main().sbtModemSettings, Main().sbtModulSettings, Main().sbtPhone, Main().sbtLog};
    }

    // Goes the way of a screen reader: finds the control's interface and calls an action by name.
    // The name is checked first, so a control lacking it fails with a list of the actions it does
    // offer.
    static void Act(QObject* _Control, const QString& _Action) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(_Control);
        ASSERT_TRUE(accessible && accessible->actionInterface()) << Describe(_Control).toStdString();
        ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(_Action))
            << Describe(_Control).toStdString() << " has "
            << accessible->actionInterface()->actionNames().join(",").toStdString();
        accessible->actionInterface()->doAction(_Action);
        // A button's press is an animated click: the button is down until the click is done.
        if (auto* button = qobject_cast<QAbstractButton*>(_Control)) {
            // Without this wait the caller would look at the result before the click has happened.
            // Group boxes and combo boxes are not QAbstractButtons and return at once.
            ASSERT_TRUE(QTest::qWaitFor([button] { return !button->isDown(); }, Wait))
                << Describe(_Control).toStdString();
        }
    }
};

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasARoleAndANameInTheCurrentLanguage) {
    Connect();
    std::map<QString, QString> hungarianNames;
    // Hungarian has to come first, because it fills the map the English round compares with. In
    // the other order the map would be empty during the comparison and no leftover name would be
    // found.
    for (const int language : {Hungarian, English}) {
        ChooseLanguage(language);
        ForEachWindow([&](QWidget* _Window, const QString& _Shown) {
            std::vector<TAccessibleControl> controls;
            CollectOperable(QAccessible::queryAccessibleInterface(_Window), _Shown, controls);
            // An empty list would let the loop below pass without having checked anything.
            EXPECT_FALSE(controls.empty()) << _Shown.toStdString();
            for (const TAccessibleControl& control : controls) {
                const std::string where = control.Where.toStdString();
                EXPECT_NE(control.Role, QAccessible::NoRole) << where;
                EXPECT_FALSE(control.Name.trimmed().isEmpty()) << where << " has no name";
                if (language == Hungarian) {
                    hungarianNames[control.Where] = control.Name;
                } else if (HasHungarianLetters(control.Name)) {
                    // Hungarian letters alone are no failure. Only a name that is the same in both
                    // rounds counts as not translated.
                    EXPECT_NE(control.Name, hungarianNames[control.Where])
                        << where << " is still named in Hungarian: " << control.Name.toStdString();
                }
            }
        });
    }
    // Goes back to the language whose names the action test expects without choosing one.
    ChooseLanguage(Hungarian);
}

TEST_F(AccessibilityTest, EachControlsAccessibleActionDoesWhatAClickDoes) {
    Connect();
    // The page buttons: the toggle shows the page; a second toggle leaves it shown.
    const std::pair<QPushButton*, QWidget*> pages[] = {{Main().sbtPhone, Main().PanPhone},
                                                       {Main().sbtLog, Main().PanLOG},
                                                       {Main().sbtModulSettings, Main().PanModulSettings},
                                                       {Main().sbtModemSettings, Main().PanModemSettings}};
    // The second toggle is the point: a plain checkable button would turn off, but one page must
    // always be shown, so page and button both stay. The inner loop then checks that no other
    // button is checked.
    for (const auto& [button, page] : pages) {
        Act(button, QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(Main().ActivePage(), page) << Describe(button).toStdString();
        EXPECT_TRUE(button->isChecked());
        Act(button, QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(Main().ActivePage(), page) << "the page shown stays";
        EXPECT_TRUE(button->isChecked()) << "the drawn state is the page shown";
        for (const auto& [other, otherPage] : pages) {
            EXPECT_EQ(other->isChecked(), other == button) << Describe(other).toStdString();
        }
    }

    // The mode check boxes: the toggle selects the mode, and toggling the selected one keeps it.
    Main().sbtModulSettings->click();
    TSettingsPage& settings = *Main().PanModulSettings;
    // Neighbouring modes in this list differ, so after the first round each toggle has to change
    // the mode: from 4 to 1, then 3, then 2.
    for (int mode : {4, 1, 3, 2}) {
        auto* group = settings.findChild<QGroupBox*>(QString("gbMod%1").arg(mode));
        ASSERT_TRUE(group);
        Act(group, QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(settings.SelectedMode(), mode);
        Act(group, QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(settings.SelectedMode(), mode);
        // All four boxes are looked at, because they have to act as one choice: selecting one must
        // clear the other three.
        for (int other = 1; other <= 4; ++other) {
            EXPECT_EQ(settings.findChild<QGroupBox*>(QString("gbMod%1").arg(other))->isChecked(),
                      other == mode);
        }
    }

    // The input type choices: a screen reader opens the list, the arrows and Enter choose.
    auto* input = settings.findChild<QComboBox*>("cbIN2");
    ASSERT_TRUE(input);
    // The box is treated as having two entries. From 0 the Down key leads to 1, from 1 the Up key
    // leads to 0, and both results equal 1 - before.
    const int before = input->currentIndex();
    Act(input, QAccessibleActionInterface::showMenuAction());
    ASSERT_TRUE(input->view()->isVisible());
    // While the list is open the keys go to its view, not to the box. The arrow only moves the
    // highlight and Return makes the choice.
    QTest::keyClick(input->view(), before == 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(input->view(), Qt::Key_Return);
    EXPECT_EQ(input->currentIndex(), 1 - before);

    // The connection choices, each on its own checked state.
    Main().sbtModemSettings->click();
    TConnectionPage& connection = *Main().PanModemSettings;
    // The configuration started with the box ticked, so this first toggle unticks it. The
    // connection type can be chosen only after the module has been let go.
    Act(connection.cbAutoUSB, QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(connection.cbAutoUSB->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.rbTCP->isEnabled(); }, Wait))
        << "unticked, the automatic connection lets the module go";
    Act(connection.rbTCP, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Connection().ConnectionMode(), cmTCP);
    EXPECT_TRUE(connection.btTCPConnect->isEnabled());
    Act(connection.rbUSB, QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(Connection().ConnectionMode(), cmUSB);
    // The connection manager puts the USB connector in place on its next pass; the box is ticked after.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const auto connector = Connection().Connector();
            return !Connection().Refactoring() && connector && connector->ClassName() == "THIDConnector";
        },
        Wait));
    // Connect already left a "USB" entry in the list, so looking for the name alone would succeed
    // at once. The count taken before ticking makes the wait look for a new scene.
    const qsizetype scenesEnded = m_ScenesEnded.size();
    Act(connection.cbAutoUSB, QAccessibleActionInterface::toggleAction());
    ASSERT_TRUE(QTest::qWaitFor([this] { return Connection().Connected() && Idle(); }, Wait));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return m_ScenesEnded.size() > scenesEnded && m_ScenesEnded.last() == "USB" && SceneOver() &&
                   Idle();
        },
        Wait))
        << "the connection scene";

    // The connection icon's two pictures are buttons of their own.
    auto* magnifier = Main().findChild<QToolButton*>("imMagnifier");
    auto* disconnect = Main().findChild<QToolButton*>("imDisconnect");
    ASSERT_TRUE(magnifier && disconnect);
    // These are the Hungarian names, as this test hasn't chosen a language.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(magnifier)->text(QAccessible::Name), "A modul állapota");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(disconnect)->text(QAccessible::Name), "Szétkapcsolás");
    Act(magnifier, QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(m_Windows->StateForm().isVisible());
    m_Windows->StateForm().hide();
    // The answer has to be laid ready before the press, since the question comes up during it. An
    // answer still pending afterwards would mean that nothing was asked.
    SetNextMessageAnswer(mrNo);
    Act(disconnect, QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(NextMessageAnswerPending()) << "the disconnect question was not asked";
    EXPECT_TRUE(Connection().Connected()) << "answered no";

    Main().sbtModulSettings->click();
    Act(Main().sbtMsDownLoad, QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([this] { return SettingsDownloads() > 1 && Idle(); }, Wait))
        << "the download button's press downloads";
}

TEST_F(AccessibilityTest, TheCellsOfAHiddenPageAreNotShowing) {
    Connect();
    // A cell is no widget, so its visibility has to be worked out from the table it belongs to. A
    // missing cell counts as not showing.
    const auto cellShowing = [](QTableView* _Table) {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(_Table);
        QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 1);
        return cell && !cell->state().invisible;
    };
    QTableView* users = Main().PanPhone->VPA_TelefonPanel;
    QTableView* events = Main().PanLOG->acgLOG;
    Main().sbtPhone->click();
    EXPECT_TRUE(cellShowing(users));
    EXPECT_FALSE(cellShowing(events));
    Main().sbtLog->click();
    EXPECT_FALSE(cellShowing(users)) << "the user table's cells while the event log is up";
    EXPECT_TRUE(cellShowing(events));
    // With a third page up both tables are hidden, so neither may follow merely from the other's
    // state.
    Main().sbtModulSettings->click();
    EXPECT_FALSE(cellShowing(users));
    EXPECT_FALSE(cellShowing(events));
}

// The focus chain of each page and dialog: Tab and Shift+Tab each run one cycle through every control of
// the window, in opposite orders, with no stop that shows the focus nowhere and no trap.
TEST_F(AccessibilityTest, TabAndShiftTabCycleThroughEveryControlOfEveryPageAndDialog) {
    Connect();
    // Walks the chain from one widget until the focus is back there, once in each direction. The
    // ASSERTs leave only this lambda, so a broken page doesn't keep the later ones from being
    // checked.
    const auto expectOneCycle = [](QWidget* _Window, QWidget* _Start, const std::string& _Shown) {
        std::set<QWidget*> expected;
        for (QWidget* widget : _Window->findChildren<QWidget*>()) {
            // A widget with a focus proxy hands the focus on and never holds it itself. The window
            // test leaves out dialogs that are children of this window but have a focus chain of
            // their own.
            if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
                !widget->focusProxy() && widget->window() == _Window) {
                expected.insert(widget);
            }
        }
        std::map<bool, std::vector<QWidget*>> cycles;
        for (const bool forward : {true, false}) {
            const std::string direction = (forward ? "Tab on " : "Shift+Tab on ") + _Shown;
            _Start->setFocus();
            std::vector<QWidget*>& cycle = cycles[forward];
            cycle.push_back(_Start);
            for (QWidget* focused = FocusAfter(_Start, forward); focused != _Start;
                 focused = FocusAfter(focused, forward)) {
                ASSERT_TRUE(focused) << direction << ": the focus went nowhere from "
                                     << Describe(cycle.back()).toStdString();
                // Catches a chain that runs in circles without meeting the start again, which
                // would loop forever. With 5 expected controls the list can grow to 6 entries, and
                // the step after that fails.
                ASSERT_LT(cycle.size(), expected.size() + 1)
                    << direction << " is caught: " << Describe(focused).toStdString();
                EXPECT_FALSE(DrawsNoFocus(focused)) << direction << ": " << Describe(focused).toStdString();
                cycle.push_back(focused);
            }
            const std::set<QWidget*> reached(cycle.begin(), cycle.end());
            // Only missing controls fail here; a stop outside the expected set is judged by
            // whether it draws the focus.
            for (QWidget* widget : expected) {
                EXPECT_TRUE(reached.contains(widget))
                    << direction << " never reaches " << Describe(widget).toStdString();
            }
        }
        // If Tab gives S, A, B, C, then Shift+Tab gives S, C, B, A. Reversed without its start
        // that is A, B, C, and with S put in front again it equals the Tab order.
        std::vector<QWidget*> backwards(cycles[false].rbegin(), cycles[false].rend() - 1);
        backwards.insert(backwards.begin(), _Start);
        EXPECT_EQ(cycles[true], backwards) << _Shown << ": Shift+Tab does not retrace Tab";
    };
    for (QPushButton* button : PageButtons()) {
        button->click();
        QTest::qWait(50); // the posted layout events of the page shown
        // The clicked page button is the starting point, so each cycle covers the frame's controls
        // as well as those of the page shown.
        expectOneCycle(&Main(), button, button->objectName().toStdString());
    }
    for (QWidget* window : std::initializer_list<QWidget*>{
             &m_Windows->StateForm(), &m_Windows->FormLOGDownload(), &m_Windows->FormAPN()}) {
        Activate(window);
        // The first button found will do, since a closed cycle can be entered at any of its stops.
        QWidget* start = window->findChild<QPushButton*>();
        ASSERT_TRUE(start);
        expectOneCycle(window, start, window->objectName().toStdString());
        window->hide();
    }
}

TEST_F(AccessibilityTest, TabLeavesTheUserTableAlsoFromACellsEditorWhichKeepsTheEdit) {
    Connect();
    Main().sbtPhone->click();
    QTableView* table = Main().PanPhone->VPA_TelefonPanel;
    const QModelIndex name = table->model()->index(7, 2);
    table->setFocus();
    table->setCurrentIndex(name);
    table->edit(name);
    QWidget* editor = QApplication::focusWidget();
    // Makes sure that a real editor inside the table has the focus; otherwise the keys below would
    // go to the table itself.
    ASSERT_TRUE(editor && editor != table && table->isAncestorOf(editor));
    QTest::keyClicks(editor, "Zsuzsa");
    // By default a Qt item view answers Tab in an editor by moving on to the next cell. Here it
    // must keep the text and leave the table for the button after it.
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::qWait(20); // the editor's posted commit and close
    EXPECT_EQ(QApplication::focusWidget(), Main().PanPhone->sbtTelLoad);
    EXPECT_EQ(table->model()->index(7, 2).data().toString(), "Zsuzsa");

    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 1));
    // The current cell is in the first row, and Shift+Tab must still go out to the filter in front
    // of the table.
    QTest::keyClick(table, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Main().PanPhone->edUserFilter) << "Shift+Tab on row 1 leaves";
    table->setFocus();
    // The current cell is still in row 0 from above, so one Down has to end in row 1.
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1) << "the arrows move in the table";
}

TEST_F(AccessibilityTest, SpaceOnAPageButtonShowsThePageAndTheNextTabEntersIt) {
    Connect();
    Main().sbtLog->setFocus();
    // Space must leave the focus on the button. The next Tab then goes to the filter of the page
    // just shown, not to another page button.
    QTest::keyClick(Main().sbtLog, Qt::Key_Space);
    EXPECT_EQ(Main().ActivePage(), Main().PanLOG);
    EXPECT_EQ(QApplication::focusWidget(), Main().sbtLog);
    QTest::keyClick(Main().sbtLog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Main().PanLOG->findChild<QWidget*>("edLogFilter"));
}

TEST_F(AccessibilityTest, EnterPressesTheFocusedButtonInEveryWindow) {
    Connect();
    Main().sbtPhone->setFocus();
    QTest::keyClick(Main().sbtPhone, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Main().ActivePage() == Main().PanPhone; }, 1000));

    auto* magnifier = Main().findChild<QToolButton*>("imMagnifier");
    magnifier->setFocus();
    // The keypad's Enter has a key code of its own in Qt, different from Return, so one button is
    // tried with each.
    QTest::keyClick(magnifier, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_Windows->StateForm().isVisible(); }, 1000));

    // In the state window the focused button, not the default one, takes Enter.
    TStateForm& state = m_Windows->StateForm();
    Activate(&state);
    auto* memo = state.findChild<QPlainTextEdit*>("MemoState");
    // Gives the clear button something to remove; an empty memo would pass without a click.
    memo->setPlainText("a line");
    auto* clear = state.findChild<QPushButton*>("btClearMsg");
    clear->setFocus();
    QTest::keyClick(clear, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return memo->toPlainText().isEmpty(); }, 1000));
    EXPECT_TRUE(state.isVisible()) << "Enter closed the window instead";
    state.hide();
}

TEST_F(AccessibilityTest, EscapeOrClosingTheProgressDialogStopsTheOperationAsItsStopButtonDoes) {
    // Each gesture carries a name that goes into the failure messages, as both run through the
    // same body.
    const std::pair<const char*, std::function<void(TFormProgress&)>> ways[] = {
        {"Escape", [](TFormProgress& _Dialog) { QTest::keyClick(&_Dialog, Qt::Key_Escape); }},
        {"close", [](TFormProgress& _Dialog) { _Dialog.close(); }},
    };
    for (const auto& [way, stop] : ways) {
        TFormProgress& progress = StartProgramInASlowSettingsDownload();
        // The starter returns a reference, so a failure inside it can't end this test by itself.
        // It has to be asked for before the dialog is used.
        ASSERT_FALSE(HasFailure()) << way;
        stop(progress);
        // The request must be noted as soon as the gesture returns, while the operation itself may
        // take some time to end. That is why the next line waits.
        EXPECT_TRUE(Main().StopPending()) << way;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().CurrentOperation() == otNone; }, Wait)) << way;
        EXPECT_EQ(SettingsDownloads(), 0) << way;
        EXPECT_NE(Business().OperationStatus(), osInProgress) << way;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !progress.isVisible(); }, Wait)) << way;
        // The next round builds its own program and device. The program goes first because it uses
        // the device, then the backend is unhooked, and only after that are the device, endpoint
        // and module released.
        StopProgram();
        SetHIDBackend(nullptr);
        m_Device->Close();
        m_Endpoint.reset();
        m_Device.reset();
        m_Module.reset();
    }
}

// The result box comes while the progress dialog is the active window, which goes soon after: the box is
// the main window's, on top and active when the main window comes forward, and one click closes it.
TEST_F(AccessibilityTest, TheResultOfAnUploadTakesTheFirstClick) {
    Connect();
    Main().sbtPhone->click();
    Main().PanPhone->sbtTelDownload->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Idle(); }, Wait));
    // The confirmation is asked within the click below, so its answer has to be there beforehand.
    // The result box, in contrast, is really shown and has to be closed by hand.
    SetNextMessageAnswer(mrYes); // the confirmation
    Main().PanPhone->sbtTelUpload->click();
    ASSERT_FALSE(NextMessageAnswerPending());
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The test holds no pointer to the box, so it looks for a visible message box among
            // the application's top-level windows.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* shown = qobject_cast<QMessageBox*>(window); shown && shown->isVisible()) {
                    box = shown;
                }
            }
            return box != nullptr;
        },
        Wait));
    EXPECT_TRUE(m_Windows->FormProgress().isVisible()) << "the box comes while the progress dialog is up";
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_Windows->FormProgress().isVisible(); }, Wait));
    // With the progress dialog as parent the box would depend on a window that is about to go
    // away.
    EXPECT_EQ(box->parentWidget(), &Main());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }, 1000))
        << Describe(QApplication::activeWindow()).toStdString() << " is active";
    // Closing may delete the box, which would leave the plain pointer dangling. The QPointer turns
    // null then, so the wait accepts a box that is deleted as well as one that is merely hidden.
    QPointer<QMessageBox> alive(box);
    QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alive || !alive->isVisible(); }, 1000));
}

} // namespace
