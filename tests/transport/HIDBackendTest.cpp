/*
 * Checks how CurrentHIDBackend chooses: a backend given to SetHIDBackend wins, otherwise a
 * non-empty REMOTER_HID_SOCKET selects the report socket, and without one hidapi serves. The
 * choice and the environment belong to the whole process, so the fixture resets both around a
 * test. The variable has to be set before the first call of CurrentHIDBackend, because that call
 * fixes the choice.
 */
#include "transport/HIDBackend.h"

#include "transport/HIDControl.h"
#include "transport/HidapiBackend.h"
#include "transport/ReportSocketBackend.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A backend that only tells it was asked.
class TCountingBackend final : public THIDBackend {
public:
    int Scans = 0;
    THIDDeviceList Scan(std::uint16_t, std::uint16_t) override {
        ++Scans;
        return {};
    }
    std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo&, bool, std::string&) override {
        return nullptr;
    }
};

// Each test starts with no backend chosen and leaves none behind, the environment as it found it.
class HIDBackendChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied, because a later setenv or unsetenv may invalidate the pointer
        // getenv returned.
        if (const char* value = std::getenv("REMOTER_HID_SOCKET")) {
            m_SavedSocket = value;
        }
        SetHIDBackend(nullptr);
    }
    void TearDown() override {
        SetHIDBackend(nullptr);
        SetSocketVariable(m_SavedSocket);
    }
    static void SetSocketVariable(const std::optional<std::string>& _Value) {
        // No value removes the variable, while an empty string sets it to nothing; the cases Unset
        // and Empty need that difference.
        if (_Value) {
            setenv("REMOTER_HID_SOCKET", _Value->c_str(), 1);
        } else {
            unsetenv("REMOTER_HID_SOCKET");
        }
    }

private:
    std::optional<std::string> m_SavedSocket;
};

struct TChoiceCase {
    const char* Name;
    std::optional<std::string> SocketVariable;
    bool SocketChosen;
};

// GoogleTest finds this by its argument type and shows the case's name when a test fails.
void PrintTo(const TChoiceCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class HIDBackendChoiceCaseTest : public HIDBackendChoiceTest,
                                 public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(HIDBackendChoiceCaseTest, TheReportSocketServesWhenTheVariableNamesOne) {
    const TChoiceCase& c = GetParam();
    SetSocketVariable(c.SocketVariable);
    const auto backend = CurrentHIDBackend();
    const auto* socketBackend = dynamic_cast<const TReportSocketBackend*>(backend.get());
    if (c.SocketChosen) {
        ASSERT_NE(socketBackend, nullptr);
        // The optional may be dereferenced here because the one case with SocketChosen also has a
        // path.
        EXPECT_EQ(socketBackend->Path(), *c.SocketVariable);
    } else {
        EXPECT_NE(dynamic_cast<const THidapiBackend*>(backend.get()), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(HID, HIDBackendChoiceCaseTest,
                         ::testing::Values(TChoiceCase{"Unset", std::nullopt, false},
                                           TChoiceCase{"Empty", "", false},
                                           TChoiceCase{"SocketPath", "/tmp/remoter-module.sock", true}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST_F(HIDBackendChoiceTest, TheSetBackendWinsAndServesEveryNewControl) {
    // The variable names a socket as well, so the single scan counted below shows that the set
    // backend takes precedence.
    SetSocketVariable("/tmp/remoter-module.sock");
    const auto backend = std::make_shared<TCountingBackend>();
    SetHIDBackend(backend);
    THIDControl control;
    THIDDeviceList devices;
    control.ScanForHIDdevices(devices, 0x04D8, 0x0054);
    EXPECT_EQ(backend->Scans, 1);
}

TEST_F(HIDBackendChoiceTest, TheChoiceIsMadeOnceForAllThreads) {
    SetSocketVariable("/tmp/remoter-module.sock");
    // Sized before the threads start, so the references they capture stay valid and each thread
    // writes an element of its own.
    std::vector<std::shared_ptr<THIDBackend>> seen(8);
    std::vector<std::thread> threads;
    for (auto& backend : seen) {
        threads.emplace_back([&backend] { backend = CurrentHIDBackend(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // If the choice were made anew after this, it would be a hidapi backend and differ from the
    // one the threads saw.
    SetSocketVariable(std::nullopt);
    EXPECT_EQ(CurrentHIDBackend(), seen.front()) << "a later change of the environment changes nothing";
    for (const auto& backend : seen) {
        EXPECT_EQ(backend, seen.front());
    }
}

} // namespace
