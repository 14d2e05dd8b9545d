/*
 * Runs a simulated device end to end from the side of a host: reports are written in, a module
 * simulator answers, and the answer is read back as reports and parsed by a separate parser. The
 * tests cover exact framing, link faults, timing, plugging and the ways a waiting read can end.
 * The device works on the module it is given, so the module is declared first and outlives it. The
 * device also acts while the test runs, so results that may come later are awaited with a time
 * limit instead of being checked at once.
 */
#include "sim/SimulatedHidDevice.h"

#include "sim/ModuleSimulator.h"
#include "support/SimClientBytes.h"
#include "support/SimClientHandParser.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Generous: only a broken device takes this long.
constexpr std::chrono::milliseconds Patience = 10s;

// The tool's output report of "PROP => GATE:CMOD.MOD?" CR LF, the first message of a connector.
const TSimHidReport PropertyQueryReport =
    ReportFromHex("000130000055AA0110060050524F50203D3E20474154453A434D4F12C955AA02080600442E4D4F443F0D0A0000"
                  "000000000000C468");
// The tool's output report of "get status" on channel 4.
const TSimHidReport StatusRequestReport =
    ReportFromHex("000118000055AA010A0400676574207374617475730000000000002B48");

// The tool's output report of the 17 bytes "0123456789ABCDEFG": two frames in one report, n = 48.
const TSimHidReport SeventeenBytesReport =
    ReportFromHex("000130000055AA011006003031323334353637383941424344454676AE55AA02010600470000"
                  "0000000000000000000000000043BC");

// "PROP => ID:UID?" CR LF in one report.
const TSimHidReport UidQueryReport = HandReports(HandMessage(1, 6, "PROP => ID:UID?\r\n")).at(0);

// Asks for up to 20 users from the first on, each with index and all fields. With 40 seeded users
// the answer is long enough to fill several reports.
const std::string FirstUsersPage = "USER::::[+0,20]::{<__INDEXL()?><()?>}\r\n";

// Reports as the tool sends them, its counter starting at 1.
std::vector<TSimHidReport> ToolReports(std::uint16_t _Channel, std::string_view _Message) {
    return HandReports(HandMessage(1, _Channel, _Message));
}

// The line break before the word is part of the match, so OK or ERROR counts only as a line of its
// own at the very end of the data.
bool EndsAnAnswer(const std::string& _Data) {
    return _Data.ends_with("\r\nOK\r\n") || _Data.ends_with("\r\nERROR\r\n");
}

// What a host reads back: the reports and, through the hand-written parser, the data per channel.
struct THostView {
    std::vector<TSimHidReport> Reports;
    std::map<std::uint16_t, std::string> Data;
    // The parser's running total, not an increase per report.
    int CrcErrors = 0;
};

// Reads until _Done holds for what arrived, or until the device stops delivering.
template <class Done>
THostView ReadUntil(TSimulatedHIDDevice& _Device, Done _Done,
                    std::chrono::milliseconds _Patience = Patience) {
    THostView view;
    // The parser lives for one call only, so an unfinished frame is not carried into the next
    // call. A new read should therefore begin where a frame begins.
    THandParser parser;
    TSimHidReport report{};
    const auto deadline = TClock::now() + _Patience;
    // _Done is asked before each read; otherwise a complete answer would be followed by one more
    // read that waits for nothing. Each read gets only the time left until the common deadline. A
    // timeout, an unplugged or a closed device ends the loop and returns what has arrived, so
    // callers have to check the content.
    while (!_Done(view) && TClock::now() < deadline &&
           _Device.ReadReport(report, std::chrono::duration_cast<std::chrono::milliseconds>(
                                          deadline - TClock::now())) == rsReport) {
        view.Reports.push_back(report);
        for (const THandPacket& packet : parser.PushAll(StreamOf(report))) {
            view.Data[packet.Channel] += packet.Data;
        }
        view.CrcErrors = parser.CrcErrors();
    }
    return view;
}

THostView ReadAnswer(TSimulatedHIDDevice& _Device, std::chrono::milliseconds _Patience = Patience) {
    return ReadUntil(
        _Device,
        [](const THostView& _View) {
            // Looks with find because channel 6 may have sent nothing yet. Data on other channels
            // is collected but does not end the answer.
            const auto found = _View.Data.find(6);
            return found != _View.Data.end() && EndsAnAnswer(found->second);
        },
        _Patience);
}

// An answer's reports are queued all at once, so once one has been read the rest are there to take.
void DrainQueuedReports(TSimulatedHIDDevice& _Device) {
    TSimHidReport report{};
    while (_Device.ReadReport(report, 0ms) == rsReport) {
    }
}

// A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
void WriteAll(TSimulatedHIDDevice& _Device, const std::vector<TSimHidReport>& _Reports) {
    for (const TSimHidReport& report : _Reports) {
        ASSERT_TRUE(_Device.WriteReport(report));
    }
}

// Polls for changes the device makes on its own time. The condition is checked before the clock,
// so it is tried at least once and again after the last sleep.
template <class Condition>
bool Eventually(Condition _Condition) {
    const auto deadline = TClock::now() + Patience;
    while (!_Condition()) {
        if (TClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(SimulatedHidDeviceTest, AnswersTheToolsPropertyQueryWithExactReports) {
    TModuleSimulator module;
    TSimulatedHIDDevice device(module);
    ASSERT_TRUE(device.WriteReport(PropertyQueryReport));

    // Takes the value from the module itself, so the test depends on the form of the answer and
    // not on the model name.
    const std::string answer = "GATE:CMOD.MOD=" + module.Property("GATE:CMOD.MOD").value() + "\r\nOK\r\n";
    // The device numbers its own frames from 1 as well, independent of the counters it receives.
    const auto expected = HandReports(HandMessage(1, 6, answer));
    const THostView view = ReadAnswer(device);
    EXPECT_EQ(view.Reports, expected);
    EXPECT_EQ(view.Data.at(6), answer);

    const auto journal = module.Journal();
    // The request came in two frames, yet the module must see it once and whole.
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].Channel, 6);
    EXPECT_EQ(journal[0].Bytes, "PROP => GATE:CMOD.MOD?\r\n");
    const TSimFramingCounters counters = device.InboundCounters();
    EXPECT_EQ(counters.Frames, 2u);
    EXPECT_EQ(counters.MalformedReports + counters.MalformedFrames + counters.CounterBreaks +
                  counters.CrcErrors + counters.StrayBytes,
              0u);
}

TEST(SimulatedHidDeviceTest, AnswersAStatusRequestOnItsChannelAndCountsOnWithItsFrames) {
    TModuleSimulator module;
    TSimulatedHIDDevice device(module);
    ASSERT_TRUE(device.WriteReport(PropertyQueryReport));
    const THostView first = ReadAnswer(device);
    ASSERT_FALSE(first.Reports.empty());
    const std::size_t framesSoFar = first.Data.at(6).size() / 16 + 1;

    ASSERT_TRUE(device.WriteReport(StatusRequestReport));
    const THostView status = ReadUntil(device, [](const THostView& _View) {
        return _View.Data.contains(4) && _View.Data.at(4).ends_with("}");
    });
    ASSERT_TRUE(status.Data.contains(4));
    EXPECT_THAT(status.Data.at(4), testing::StartsWith("{"));
    EXPECT_EQ(status.Data.size(), 1u);
    // The module's counter goes on from the frames of its first answer.
    ASSERT_FALSE(status.Reports.empty());
    // The stream starts behind five header bytes and the counter is byte 2 of a frame. If the
    // first answer took 2 frames, this byte must be 3; a device that counted per channel or per
    // answer would send 1.
    EXPECT_EQ(status.Reports[0][5 + 2], framesSoFar + 1);
}

TEST(SimulatedHidDeviceTest, PassesTheBytesOfSeveralFramesOnExactly) {
    TModuleSimulator module;
    TSimulatedHIDDevice device(module);
    ASSERT_TRUE(device.WriteReport(SeventeenBytesReport));
    // Counter 3 follows the frames 1 and 2 of the report before, so no break may be counted. The
    // 17 bytes have no line end; only this frame completes the line, and both parts must reach the
    // module as one request.
    WriteAll(device, HandReports(HandFrame(3, 6, "\r\n")));
    EXPECT_EQ(ReadAnswer(device).Data[6], "\r\nERROR\r\n");
    const auto journal = module.Journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].Bytes, "0123456789ABCDEFG\r\n");
    EXPECT_EQ(device.InboundCounters().CounterBreaks, 0u);
}

TEST(SimulatedHidDeviceTest, ReassemblesFramesThatTheToolSplitsAcrossReports) {
    TModuleSimulator module;
    TSimulatedHIDDevice device(module);
    const auto stream = HandMessage(1, 6, "PROP => Version:HW_Description?\r\n");
    std::size_t start = 0;
    // The request has 33 bytes, so 3 frames and 72 stream bytes, and 7 + 30 + 13 + 22 = 72. The
    // cuts at 7, 37 and 50 miss the frame borders at 24 and 48, so each frame is spread over two
    // reports.
    for (const std::size_t size : {7u, 30u, 13u, 22u}) {
        TSimHidReport report{};
        report[1] = 0x01;
        report[2] = static_cast<std::uint8_t>(size);
        std::copy_n(stream.begin() + start, size, report.begin() + 5);
        ASSERT_TRUE(device.WriteReport(report));
        start += size;
    }
    ASSERT_EQ(start, stream.size());
    EXPECT_EQ(ReadAnswer(device).Data[6], "Version:HW_Description=BRM2L*#5\r\nOK\r\n");
}

TEST(SimulatedHidDeviceTest, CountsTheToolsFramingFaultsAndStillAnswers) {
    TModuleSimulator module;
    TSimulatedHIDDevice device(module);
    // These 16 bytes fit one frame and end in CR, a complete request. If the bad CRC were
    // overlooked, the module would answer it and the journal would hold a second entry.
    auto badCrc = HandFrame(1, 6, "PROP => ID:UID?\r");
    badCrc[22] ^= 0xFF;
    // A good report but for its marker. It is dropped as a whole, which is why only the 2 frames
    // of the last report are counted below.
    TSimHidReport otherMarker = PropertyQueryReport;
    otherMarker[1] = 0x02;
    WriteAll(device, HandReports(badCrc));
    ASSERT_TRUE(device.WriteReport(otherMarker));
    ASSERT_TRUE(device.WriteReport(PropertyQueryReport));

    EXPECT_THAT(ReadAnswer(device).Data[6], testing::StartsWith("GATE:CMOD.MOD="));
    const TSimFramingCounters counters = device.InboundCounters();
    EXPECT_EQ(counters.CrcErrors, 1u);
    EXPECT_EQ(counters.MalformedReports, 1u);
    EXPECT_EQ(counters.Frames, 2u);
    ASSERT_EQ(module.Journal().size(), 1u);
}

struct TLinkFaultCase {
    const char* Name;
    bool Garbage;
    bool RandomSplit;
    bool UsbPacing;
};

void PrintTo(const TLinkFaultCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class SimulatedHidDeviceFaults : public testing::TestWithParam<TLinkFaultCase> {};

TEST_P(SimulatedHidDeviceFaults, AnswerArrivesWhole) {
    const TLinkFaultCase& c = GetParam();
    TModuleSimOptions moduleOptions;
    moduleOptions.SeedUsers = 40;
    TModuleSimulator module(moduleOptions);
    // A second module with the same options supplies the expected text directly, without a link,
    // and leaves the module under test untouched.
    TModuleSimulator twin(moduleOptions);
    const std::string expected = twin.Receive(6, FirstUsersPage).Replies.at(0).Bytes;
    TLinkSimOptions linkOptions;
    linkOptions.Garbage = c.Garbage;
    linkOptions.RandomSplit = c.RandomSplit;
    linkOptions.UsbPacing = c.UsbPacing;
    // A fixed seed keeps noise and split the same in each run.
    linkOptions.RandomSeed = 11;
    TSimulatedHIDDevice device(module, linkOptions);

    // The host is already waiting when the answer comes, as a host's reading thread is.
    auto reading = std::async(std::launch::async, [&] { return ReadAnswer(device); });
    const auto start = TClock::now();
    WriteAll(device, ToolReports(6, FirstUsersPage));
    const THostView view = reading.get();
    const auto elapsed = TClock::now() - start;

    EXPECT_EQ(view.Data.at(6), expected);
    // Checks both directions: noise must cause CRC errors at the host, and without noise there may
    // be none.
    EXPECT_EQ(view.CrcErrors > 0, c.Garbage);
    // With only one or two reports the test for full reports below would say little or nothing.
    ASSERT_GT(view.Reports.size(), 2u);
    const bool allButLastFull = std::all_of(view.Reports.begin(), view.Reports.end() - 1,
                                            [](const TSimHidReport& _Report) { return _Report[2] == 60; });
    // Only the random split may send short reports before the last one. Noise adds bytes to the
    // stream but does not change how it is cut.
    EXPECT_EQ(allButLastFull, !c.RandomSplit);
    if (c.UsbPacing) {
        // The first report may leave at once, so n reports take at least n - 1 milliseconds.
        EXPECT_GE(elapsed, std::chrono::milliseconds(view.Reports.size() - 1));
    }
}

INSTANTIATE_TEST_SUITE_P(SimulatedHidDevice, SimulatedHidDeviceFaults,
                         testing::Values(TLinkFaultCase{"None", false, false, false},
                                         TLinkFaultCase{"Garbage", true, false, false},
                                         TLinkFaultCase{"RandomSplit", false, true, false},
                                         TLinkFaultCase{"GarbageAndRandomSplit", true, true, false},
                                         TLinkFaultCase{"UsbPacing", false, false, true},
                                         TLinkFaultCase{"Everything", true, true, true}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(SimulatedHidDeviceTest, LatencyHoldsBackEveryAnswer) {
    TModuleSimulator module;
    TLinkSimOptions options;
    options.Latency = 150ms;
    TSimulatedHIDDevice device(module, options);
    const auto start = TClock::now();
    ASSERT_TRUE(device.WriteReport(PropertyQueryReport));
    ASSERT_FALSE(ReadAnswer(device).Reports.empty());
    // Only a lower limit, since a busy machine may add any delay of its own.
    EXPECT_GE(TClock::now() - start, 150ms);
}

TEST(SimulatedHidDeviceTest, UsbPacingTakesAMillisecondPerWrittenReport) {
    TModuleSimulator module;
    TLinkSimOptions options;
    options.UsbPacing = true;
    TSimulatedHIDDevice device(module, options);
    // Channel 5 is not listened to, so nothing comes back.
    const auto reports = HandReports(HandMessage(1, 5, std::string(50 * 60 / 24 * 16, 'x')));
    ASSERT_GE(reports.size(), 50u);
    const auto start = TClock::now();
    WriteAll(device, reports);
    EXPECT_GE(TClock::now() - start, std::chrono::milliseconds(reports.size() - 1));
    // The device may still be taking in the last reports when WriteReport has returned, so the
    // count is awaited.
    EXPECT_TRUE(Eventually([&] { return device.InboundCounters().Reports == reports.size(); }));
}

TEST(SimulatedHidDeviceTest, UsbPacingKeepsAFixedReportClockThatALateReaderDoesNotPushBack) {
    TModuleSimOptions moduleOptions;
    moduleOptions.SeedUsers = 40;
    TModuleSimulator module(moduleOptions);
    const std::string answer = TModuleSimulator(moduleOptions).Receive(6, FirstUsersPage).Replies.at(0).Bytes;
    // Both divisions round up: 40 bytes make 55 / 16 = 3 frames, and their 72 stream bytes make
    // 131 / 60 = 2 reports.
    const std::size_t frames = (answer.size() + 15) / 16;
    const std::size_t reports = (frames * 24 + 59) / 60;
    TLinkSimOptions options;
    options.UsbPacing = true;
    TSimulatedHIDDevice device(module, options);
    WriteAll(device, ToolReports(6, FirstUsersPage));
    TSimHidReport report{};
    ASSERT_EQ(device.ReadReport(report, Patience), rsReport);
    // Every report of the answer has had its tick while the reader was away, so all are there to take.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * reports + 20));
    // Starts at 1 for the report already read. The reads below do not wait, so a report that is
    // due only after the previous one was taken would be missing from the count.
    std::size_t taken = 1;
    while (device.ReadReport(report, 0ms) == rsReport) {
        ++taken;
    }
    EXPECT_EQ(taken, reports);
}

TEST(SimulatedHidDeviceTest, UsbPacingLetsRequestsFollowOneAnother) {
    TModuleSimulator module;
    TLinkSimOptions options;
    options.UsbPacing = true;
    TSimulatedHIDDevice device(module, options);
    // A reading thread waits again as soon as it has an answer, and the next request follows at once, so
    // answers come while the pace still holds the next report back. The reader would wait far longer than
    // the test does, so an answer that is held back beyond its pace shows.
    constexpr int Requests = 20;
    std::vector<std::promise<std::string>> answers(Requests);
    auto reading = std::async(std::launch::async, [&] {
        for (auto& answer : answers) {
            // With operator[] a failed read gives an empty string instead of an exception, so the
            // thread goes on and fulfils the remaining promises.
            answer.set_value(ReadAnswer(device, 3 * Patience).Data[6]);
        }
    });
    for (int i = 0; i < Requests; ++i) {
        auto answer = answers[i].get_future();
        // The same report each time, with counters 1 and 2. Starting at 1 again is allowed, so the
        // repeats are no counter breaks.
        ASSERT_TRUE(device.WriteReport(UidQueryReport));
        if (answer.wait_for(Patience) != std::future_status::ready) {
            // The future from std::async waits for its thread when it is destroyed. Closing makes
            // the pending and later reads return at once; otherwise leaving the test would wait
            // for the reader's long patience.
            device.Close();
            FAIL() << "answer " << i << " held back";
        }
        EXPECT_EQ(answer.get(), "ID:UID=SIM-0000-0001\r\nOK\r\n");
    }
}

TEST(SimulatedHidDeviceTest, UnpluggedDeviceRefusesBothWaysAndStartsAfreshWhenBack) {
    TModuleSimulator module;
    TSimulatedHIDDevice device(module);
    // An unfinished request, then a status answer to be sure the module has had it.
    WriteAll(device, ToolReports(6, "PROP => ID:U"));
    ASSERT_TRUE(device.WriteReport(StatusRequestReport));
    ASSERT_FALSE(
        ReadUntil(device, [](const THostView& _View) { return _View.Data.contains(4); }).Reports.empty());
    // Leftover status reports would be handed to the waiting reader below, which would then return
    // a report instead of seeing the unplug.
    DrainQueuedReports(device);

    TSimHidReport report{};
    // The wait of 60 s is longer than Patience, so a return in time can only come from the unplug.
    // The thread writes to the shared report, which is used again only after get().
    auto reader = std::async(std::launch::async, [&] { return device.ReadReport(report, 60s); });
    device.Unplug();
    ASSERT_EQ(reader.wait_for(Patience), std::future_status::ready);
    EXPECT_EQ(reader.get(), rsUnplugged);
    EXPECT_FALSE(device.IsPlugged());
    EXPECT_FALSE(device.WriteReport(PropertyQueryReport));
    EXPECT_EQ(device.ReadReport(report, 0ms), rsUnplugged);

    device.Replug();
    ASSERT_TRUE(device.IsPlugged());
    WriteAll(device, ToolReports(6, "PROP => ID:UID?\r\n"));
    EXPECT_EQ(ReadAnswer(device).Data[6], "ID:UID=SIM-0000-0001\r\nOK\r\n");
    const auto journal = module.Journal();
    // The status request and the last query. Had the unfinished text survived the unplug, the
    // second entry would begin with "PROP => ID:U" twice.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].Bytes, "PROP => ID:UID?\r\n");
}

TEST(SimulatedHidDeviceTest, InjectedDropUnplugsAfterTheAnswerAndReplugsLater) {
    TModuleSimOptions moduleOptions;
    moduleOptions.DropLinkAfter = {1};
    TModuleSimulator module(moduleOptions);
    TLinkSimOptions linkOptions;
    linkOptions.ReplugDelay = 200ms;
    // Atomic because the device may call the listener from another thread, and declared before the
    // device so that it outlives the last call.
    std::atomic<int> changes{0};
    TSimulatedHIDDevice device(module, linkOptions);
    device.SetPlugListener([&] { ++changes; });

    ASSERT_TRUE(device.WriteReport(PropertyQueryReport));
    // The drop must not cut off the answer that triggers it: the host still gets it up to the
    // final OK.
    EXPECT_THAT(ReadAnswer(device).Data[6], testing::EndsWith("\r\nOK\r\n"));
    TSimHidReport report{};
    const auto beforeUnplug = TClock::now();
    EXPECT_EQ(device.ReadReport(report, Patience), rsUnplugged);
    EXPECT_FALSE(device.IsPlugged());

    ASSERT_TRUE(Eventually([&] { return device.IsPlugged(); }));
    EXPECT_GE(TClock::now() - beforeUnplug, 200ms);
    // One call for the unplug and one for the replug. The second may come shortly after IsPlugged
    // has changed, so it is awaited.
    EXPECT_TRUE(Eventually([&] { return changes == 2; }));
    WriteAll(device, ToolReports(6, "PROP => ID:UID?\r\n"));
    EXPECT_EQ(ReadAnswer(device).Data[6], "ID:UID=SIM-0000-0001\r\nOK\r\n");
}

TEST(SimulatedHidDeviceTest, ManualUnplugCallsOffTheAutomaticReplug) {
    TModuleSimOptions moduleOptions;
    moduleOptions.DropLinkAfter = {1};
    TModuleSimulator module(moduleOptions);
    TLinkSimOptions linkOptions;
    linkOptions.ReplugDelay = 50ms;
    TSimulatedHIDDevice device(module, linkOptions);
    ASSERT_TRUE(device.WriteReport(PropertyQueryReport));
    ReadAnswer(device);
    TSimHidReport report{};
    ASSERT_EQ(device.ReadReport(report, Patience), rsUnplugged);
    // The link is already down here, yet the call still has an effect: it cancels the pending
    // replug. If the 50 ms have run out before it, it unplugs the device again, so the result is
    // the same.
    device.Unplug();
    // Four times the replug delay, so a replug that was still pending would show.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(device.IsPlugged());
}

TEST(SimulatedHidDeviceTest, CloseAndStopRequestsWakeWaitingReaders) {
    TModuleSimulator module;
    TSimulatedHIDDevice device(module);
    std::stop_source stop;
    auto cancelled = std::async(std::launch::async, [&] {
        TSimHidReport report{};
        return device.ReadReport(report, 60s, stop.get_token());
    });
    // The stop may come before the thread has begun to read; a token that is already stopped must
    // end the read just the same.
    stop.request_stop();
    ASSERT_EQ(cancelled.wait_for(Patience), std::future_status::ready);
    EXPECT_EQ(cancelled.get(), rsCancelled);

    auto closed = std::async(std::launch::async, [&] {
        TSimHidReport report{};
        return device.ReadReport(report, 60s);
    });
    device.Close();
    ASSERT_EQ(closed.wait_for(Patience), std::future_status::ready);
    EXPECT_EQ(closed.get(), rsClosed);
    EXPECT_FALSE(device.WriteReport(PropertyQueryReport));
    // Closing is final: unlike after an unplug, a replug does not bring the device back.
    device.Replug();
    EXPECT_FALSE(device.IsPlugged());
}

TEST(SimulatedHidDeviceTest, SendsTheModulesLogLinesOnChannel3) {
    TModuleSimOptions moduleOptions;
    moduleOptions.LogLineInterval = 50ms;
    TModuleSimulator module(moduleOptions);
    TSimulatedHIDDevice device(module);
    // Nothing is written to the device; the module sends these lines by itself at its interval, so
    // they must arrive without any request.
    const THostView view = ReadUntil(device, [](const THostView& _View) {
        return _View.Data.contains(3) && _View.Data.at(3).ends_with('\r');
    });
    ASSERT_TRUE(view.Data.contains(3));
    EXPECT_THAT(view.Data.at(3), testing::EndsWith("\r"));
    EXPECT_EQ(view.Data.size(), 1u);
}

TEST(SimulatedHidDeviceTest, NewSessionThrowsAwayWhatWasQueued) {
    TModuleSimOptions moduleOptions;
    moduleOptions.SeedUsers = 40;
    TModuleSimulator module(moduleOptions);
    TSimulatedHIDDevice device(module);
    WriteAll(device, ToolReports(6, FirstUsersPage));
    TSimHidReport report{};
    // Reading one report shows that the answer has been queued; the rest of it is what the new
    // session must discard.
    ASSERT_EQ(device.ReadReport(report, Patience), rsReport);
    ASSERT_TRUE(device.BeginSession());
    // A timeout and not an unplug: the device stays connected and merely has nothing left to
    // deliver.
    EXPECT_EQ(device.ReadReport(report, 100ms), rsTimeout);

    WriteAll(device, ToolReports(6, "PROP => ID:UID?\r\n"));
    EXPECT_EQ(ReadAnswer(device).Data[6], "ID:UID=SIM-0000-0001\r\nOK\r\n");
    device.Unplug();
    // A session cannot begin on an unplugged device, and the caller learns this from the result.
    EXPECT_FALSE(device.BeginSession());
}

} // namespace
