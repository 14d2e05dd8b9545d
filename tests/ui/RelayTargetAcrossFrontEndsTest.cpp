// One list of relay connections typed in, through the command line's options and through the connection
// page's connect button: both front ends accept the same ones and refuse the others with the same
// messages.
#include "business/RelayTarget.h"
#include "cli/CliOptions.h"
#include "common/TextMessage.h"
#include "ui/ConnectionIcon.h"
#include "ui/ConnectionPage.h"
#include "ui/FormMain.h"
#include "ui/MainWindowFixture.h"
#include "ui/MessageDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

namespace {

// An upper limit and not a delay: QTest::qWaitFor returns as soon as its condition holds.
constexpr int Wait = 20000; // ms
const char* const RelaySim = "89360000000000000001";

// One row goes unchanged to both front ends. Accepted is the verdict expected of each of them, and
// Name only labels the trace of a failing row.
struct TTargetCase {
    std::string Name;
    std::string Server;
    std::string Port; // "relay" for the relay simulator's port
    std::string Sim;
    bool Accepted;
};

// The command line's verdict: nullopt when it takes the target, else its one line.
std::optional<std::string> CliVerdict(const TTargetCase& _Case, const std::string& _Port) {
    try {
        const TCliOptions options =
            ParseCliOptions({"--tcp", _Case.Server + ":" + _Port, "--sim", _Case.Sim, "info"});
        EXPECT_EQ(options.Host, _Case.Server);
        // A refused port leaves through the catch before this line, so a word such as "http" does
        // not reach std::stoul.
        EXPECT_EQ(options.Port, std::stoul(_Port));
        return std::nullopt;
    } catch (const ECliUsage& error) {
        return error.what();
    }
}

class RelayTargetAcrossFrontEnds : public TMainWindowFixture {
protected:
    // The window's verdict: nullopt when it starts connecting, else the text of its message box.
    std::optional<QString> WindowVerdict(const TTargetCase& _Case, const std::string& _Port) {
        TConnectionPage& page = *Main().PanModemSettings;
        // QPushButton::click does nothing on a disabled button, so the page has to be ready again
        // after the row before.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page.btTCPConnect->isEnabled(); }, Wait));
        page.edIP->setText(QString::fromStdString(_Case.Server));
        page.edPort->setText(QString::fromStdString(_Port));
        page.edSIM->setEditText(QString::fromStdString(_Case.Sim));
        m_Scenes.clear();
        // The answer is queued before the click because a message box would wait for one. What
        // became of it tells the outcomes apart: used up means a box refused the target, still
        // pending means no box came and the attempt has begun.
        SetNextMessageAnswer(mrOk);
        page.btTCPConnect->click();
        if (!NextMessageAnswerPending()) {
            return LastMessageText();
        }
        // The unused answer is withdrawn so that no later box takes it.
        ClearNextMessageAnswer();
        // It connects, or tries to where nothing listens: either way the attempt is let to end.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return Main().imConState->IconIndex() == 2 ||
                       SceneSeen("Disconnected: Kapcsolódás sikertelen.");
            },
            Wait))
            << m_Scenes.join(" | ").toStdString();
        // Only a connection that was made has to be taken down. Waiting for index 0 lets the next
        // row begin from a disconnected window.
        if (Main().imConState->IconIndex() == 2) {
            page.btTCPDisconnect->click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return Main().imConState->IconIndex() == 0; }, Wait));
        }
        return std::nullopt;
    }
};

TEST_F(RelayTargetAcrossFrontEnds, BothTakeTheSameTargetsAndRefuseTheOthersWithTheSameMessages) {
    WriteConfiguration("[USB]\nAuto=False\n");
    StartModule();
    StartRelay();
    StartProgram();
    Main().PanModemSettings->rbTCP->click();
    // The ports lie on both sides of the limits: 1 and 65535 are taken, 0 and 65536 are not.
    // "+2050" and " 2050" are in the list because std::stoul alone would convert both to 2050.
    const std::vector<TTargetCase> cases = {
        {"TheRelay", "127.0.0.1", "relay", RelaySim, true},
        {"LowestPort", "127.0.0.1", "1", RelaySim, true},
        {"HighestPort", "127.0.0.1", "65535", RelaySim, true},
        {"PortZero", "127.0.0.1", "0", RelaySim, false},
        {"PortPastTheLast", "127.0.0.1", "65536", RelaySim, false},
        {"PortFarPastTheLast", "127.0.0.1", "70000", RelaySim, false},
        {"PortEmpty", "127.0.0.1", "", RelaySim, false},
        {"PortAWord", "127.0.0.1", "http", RelaySim, false},
        {"PortWithASign", "127.0.0.1", "+2050", RelaySim, false},
        {"PortWithABlank", "127.0.0.1", " 2050", RelaySim, false},
        {"PortNegative", "127.0.0.1", "-1", RelaySim, false},
        {"PortWithAFraction", "127.0.0.1", "20.5", RelaySim, false},
        {"ServerMissing", "", "2050", RelaySim, false},
        {"ServerWithABlank", "relay example", "2050", RelaySim, false},
        {"SimMissing", "127.0.0.1", "2050", "", false},
        {"EverythingWrong", "", "0", "", false},
    };
    for (const TTargetCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The simulator's port is known only once the relay runs, so the table holds a word and
        // the number is filled in here.
        const std::string port = c.Port == "relay" ? std::to_string(m_Relay->Port()) : c.Port;
        std::vector<std::string> messages;
        // Calling Check directly gives the reference for both front ends: one rendered message for
        // each fault, and none for an accepted row.
        for (const TRelayTarget::TFault& fault : TRelayTarget(c.Server, port, c.Sim).Check()) {
            messages.push_back(RenderMessage(fault.Message));
        }
        const std::optional<std::string> cli = CliVerdict(c, port);
        const std::optional<QString> window = WindowVerdict(c, port);
        EXPECT_EQ(!cli, c.Accepted) << cli.value_or("");
        EXPECT_EQ(!window, c.Accepted) << window.value_or("").toStdString();
        EXPECT_EQ(messages.empty(), c.Accepted);
        // Each message has to be contained in both verdicts, not equal to them, so a front end may
        // put its own words around it. The last row, with server, port and SIM all wrong, shows
        // whether several faults are all reported.
        for (const std::string& message : messages) {
            EXPECT_NE(cli.value_or("").find(message), std::string::npos) << *cli;
            EXPECT_TRUE(window.value_or("").contains(QString::fromStdString(message)))
                << window.value_or("").toStdString();
        }
    }
}

} // namespace
