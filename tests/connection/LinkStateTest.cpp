/*
 * Checks how the connection manager judges its link and how it deals with an opening that fails.
 * The first part is a plain table: a set of flags goes into LinkStateOf and one state must come
 * out. The second part runs a real manager against a connector whose Open ends in a chosen
 * failure, then looks at the event for the screen, the connecting flag and the number of openings.
 * Whether a failure ends the request depends on the connection mode as well as on the failure.
 */
#include "connection/LinkState.h"

#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "support/CaseName.h"
#include "support/FakeBusiness.h"
#include "support/PollMainThread.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

// Name also becomes the printed form of the case, so a failing test shows it instead of raw bytes.
struct TLinkStateCase {
    const char* Name;
    TLinkView View;
    TLinkState State;
    friend void PrintTo(const TLinkStateCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

// Six flags of the same type stand in a row, so the compiler will not notice two swapped
// arguments; the order has to match the list given above the cases.
TLinkView View(bool _HasConnector, bool _Wish, bool _PreviousWish, bool _Connecting, bool _Connected,
               bool _ConnectorConnected) {
    TLinkView view;
    view.HasConnector = _HasConnector;
    view.Wish = _Wish;
    view.PreviousWish = _PreviousWish;
    view.Connecting = _Connecting;
    view.Connected = _Connected;
    view.ConnectorConnected = _ConnectorConnected;
    return view;
}

// The cases also fix which flag wins. Without a connector the others do not matter. Connecting
// outweighs being connected: all six flags true give lsOpening, and clearing only the fourth gives
// lsUp. Without a wish, a previous wish or either connected flag is enough for lsDisconnecting.
class LinkStateTest : public ::testing::TestWithParam<TLinkStateCase> {};

TEST_P(LinkStateTest, ThePassFindsTheStateOfItsFlags) {
    // Names are compared rather than values so that a failure prints readable states. The
    // std::string on one side makes the comparison one of text.
    EXPECT_EQ(LinkStateName(LinkStateOf(GetParam().View)), std::string(LinkStateName(GetParam().State)));
}

// The flags: connector, wish, previous wish, connecting, manager connected, connector connected.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkStateTest,
    ::testing::Values(
        TLinkStateCase{"WithoutAConnectorNothingElseCounts", View(false, true, true, true, true, true),
                       lsNoConnector},
        TLinkStateCase{"NothingWantedNothingOpen", View(true, false, false, false, false, false), lsIdle},
        TLinkStateCase{"AConnectRequestOpens", View(true, true, false, false, false, false), lsDown},
        TLinkStateCase{"ALostLinkIsReopened", View(true, true, true, false, true, false), lsDown},
        TLinkStateCase{"ALinkTheManagerHasNotTakenIsOpenedAgain", View(true, true, true, false, false, true),
                       lsDown},
        TLinkStateCase{"AnOpeningIsWatched", View(true, true, true, true, false, false), lsOpening},
        TLinkStateCase{"AnOpeningStaysOneWhileTheModuleIsIdentified",
                       View(true, true, true, true, true, true), lsOpening},
        TLinkStateCase{"WantedAndUp", View(true, true, true, false, true, true), lsUp},
        TLinkStateCase{"AWithdrawnWishClosesEvenWithNothingOpen",
                       View(true, false, true, false, false, false), lsDisconnecting},
        TLinkStateCase{"AnOpenConnectorIsClosed", View(true, false, false, false, false, true),
                       lsDisconnecting},
        TLinkStateCase{"ALinkTheManagerStillHoldsIsClosed", View(true, false, false, false, true, false),
                       lsDisconnecting}),
    TCaseName());

// How a scripted opening fails.
enum TOpenFailure { ofConnectionFailed, ofUnknownDevice, ofAuthenticationFailed, ofBlocked };

// A link that never comes up: each Open ends in the failure it is given.
class TFailingConnector final : public TConnector {
public:
    // The thread is started here and stopped in the destructor of the same class, while the object
    // is still whole.
    explicit TFailingConnector(TOpenFailure _Failure) : m_Failure(_Failure) { StartThread(); }
    ~TFailingConnector() override { DoBeforeDestroy(); }
    std::string_view ClassName() const override { return "TFailingConnector"; }
    TConnectorTraits Traits() const override { return {}; }
    bool Write(std::uint16_t, const std::string&) override { return false; }

    void Open(const TConnectorConfig& _ConnectorConfig) override {
        // The base class handles the opening first, so the failure set below comes on top of the
        // state it leaves.
        TConnector::Open(_ConnectorConfig);
        ++m_Opens;
        // A failed connection is recorded through the base class. The other three set a flag of
        // this class, which the manager reads through the getters overridden below.
        switch (m_Failure) {
        case ofConnectionFailed:
            SetConnectionFailed(true);
            break;
        case ofUnknownDevice:
            m_UnknownDevice = true;
            break;
        case ofAuthenticationFailed:
            m_AuthenticationFailed = true;
            break;
        case ofBlocked:
            m_Blocked = true;
            break;
        }
        // The change is announced last, so whoever reacts to it already finds the failure set.
        StateChanged();
    }
    void Close() override {
        TConnector::Close();
        ++m_Closes;
    }
    int Opens() const { return m_Opens; }
    int Closes() const { return m_Closes; }
    // How often the manager has looked at the last failure of an opening.
    int BlockedAsked() const { return m_BlockedAsked; }

private:
    bool GetBlocked() const override {
        // Counting inside a const getter is the reason for the mutable counter. The test uses it
        // to learn that the manager has examined the failed opening.
        ++m_BlockedAsked;
        return m_Blocked;
    }
    bool GetUnknownDevice() const override { return m_UnknownDevice; }
    // Reading takes the flag back, so one refused password is reported once; a second look finds
    // false.
    bool GetAuthenticationFailed() override { return m_AuthenticationFailed.exchange(false); }

    const TOpenFailure m_Failure;
    // The counters and flags are atomic because the manager uses the connector on its own thread
    // while the test reads the counts.
    std::atomic<int> m_Opens{0};
    std::atomic<int> m_Closes{0};
    mutable std::atomic<int> m_BlockedAsked{0};
    std::atomic<bool> m_UnknownDevice{false};
    std::atomic<bool> m_AuthenticationFailed{false};
    std::atomic<bool> m_Blocked{false};
};

struct TOpeningCase {
    const char* Name;
    TConnectionMode Mode;
    TOpenFailure Failure;
    const char* ScreenEvent; // empty: the manager goes on trying
    friend void PrintTo(const TOpeningCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

// The manager's own thread against a connector whose opening fails: the opening either ends the request
// with one event for the screen, or goes on (the transport keeps trying).
class OpeningFailureTest : public ::testing::TestWithParam<TOpeningCase> {
protected:
    void SetUp() override {
        g_MainThread = &m_MainThread;
        m_Connector = std::make_shared<TFailingConnector>(GetParam().Failure);
        m_Manager = std::make_unique<TConnectionManager>([this](TConnectionMode) { return m_Connector; });
        m_Manager->SetBusinessLink(&m_Business);
        // The mode is set before the start, so the first connector is already made for it.
        m_Manager->SetConnectionMode(GetParam().Mode);
        m_Manager->Start();
        ASSERT_TRUE(WaitFor([this] { return m_Manager->Connector() != nullptr; }));
    }
    void TearDown() override {
        m_Manager->DoBeforeDestroy();
        m_Manager.reset();
        // The manager goes first, so the connector is no longer in use when the last reference
        // held here is dropped. The main-thread queue is still set at that point.
        m_Connector.reset();
        g_MainThread = nullptr;
    }
    bool WaitFor(const std::function<bool()>& _Done) {
        return PollMainThread(m_MainThread, _Done, std::chrono::seconds(10));
    }

    TQueueDispatcher m_MainThread;
    TFakeBusiness m_Business;
    std::shared_ptr<TFailingConnector> m_Connector;
    std::unique_ptr<TConnectionManager> m_Manager;
};

// One body covers both outcomes: a case with a screen event must end the request, a case without
// one must leave it running.
TEST_P(OpeningFailureTest, EndsTheRequestOrGoesOnTrying) {
    const TOpeningCase& c = GetParam();
    TConnectorConfig config;
    config.ServerAddress = "localhost";
    config.SimIdentifier = "1";
    m_Manager->Connect(config);
    std::string event;
    if (*c.ScreenEvent != '\0') {
        // Closes() rules out the moment before the manager has tried the opening, when neither
        // flag might be set yet.
        ASSERT_TRUE(WaitFor([&] {
            return !m_Manager->Connecting() && !m_Manager->Disconnecting() && m_Connector->Closes() > 0;
        }));
        ASSERT_TRUE(m_Manager->GetRemoterEvent(event));
        EXPECT_EQ(event, c.ScreenEvent);
        // Fetching the event removes it, so the second call shows that no further one was queued.
        EXPECT_FALSE(m_Manager->GetRemoterEvent(event)) << "one event for the screen";
        EXPECT_FALSE(m_Manager->Connected());
    } else {
        // Without this wait, the checks below could pass simply because the manager had not yet
        // reacted to the failure.
        ASSERT_TRUE(WaitFor([&] { return m_Connector->BlockedAsked() > 0; })) << "the failure was looked at";
        EXPECT_TRUE(m_Manager->Connecting()) << "the transport goes on looking";
        EXPECT_FALSE(m_Manager->GetRemoterEvent(event)) << event;
    }
    EXPECT_EQ(m_Connector->Opens(), 1) << "an opening under way is not opened again";
}

// ofConnectionFailed appears twice: over cmTCP it ends the request with an event, over cmUSB the
// search goes on. The event texts are compared letter for letter, so they must match the manager's
// spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpeningFailureTest,
    ::testing::Values(
        TOpeningCase{"FirstRelayConnectionFails", cmTCP, ofConnectionFailed, "ReConenctionFailed"},
        TOpeningCase{"RelayDoesNotKnowTheModule", cmTCP, ofUnknownDevice, "ReUnknownDevice"},
        TOpeningCase{"RelayRefusesThePassword", cmTCP, ofAuthenticationFailed, "ReAuthenticationFailed"},
        TOpeningCase{"RelayBlocksTheUser", cmTCP, ofBlocked, "ReBlockedByServer"},
        TOpeningCase{"MissingUSBDeviceIsLookedForFurther", cmUSB, ofConnectionFailed, ""}),
    TCaseName());

} // namespace
