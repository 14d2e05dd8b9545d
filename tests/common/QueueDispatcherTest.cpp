/*
 * Checks that TQueueDispatcher runs a worker's call on the thread that serves it, and that waits
 * end by a wake. The worker blocks in CallAndWait while the main thread sits in ServeUntil; a
 * callback that throws comes back as false.
 */
#include "common/QueueDispatcher.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

TEST(QueueDispatcherTest, AWorkersCallRunsOnTheMainThreadAndAnErrorStaysThere) {
    TQueueDispatcher mainThread;
    const auto mainId = std::this_thread::get_id();
    std::atomic<int> stage{0};
    std::thread::id ranOn;
    bool first = true;
    bool second = true;
    std::thread worker([&] {
        first = mainThread.CallAndWait([&] { ranOn = std::this_thread::get_id(); });
        second = mainThread.CallAndWait([] { throw std::runtime_error("broken callback"); });
        stage = 1;
        // The condition is set before the wake, so the woken wait finds it true.
        mainThread.Wake();
    });
    EXPECT_TRUE(mainThread.ServeUntil([&] { return stage == 1; }, std::chrono::seconds(20)));
    worker.join();
    EXPECT_TRUE(first);
    EXPECT_EQ(ranOn, mainId);
    EXPECT_FALSE(second) << "the error is reported to the worker as a failed call, not rethrown there";
}

TEST(QueueDispatcherTest, AWaitOnTheMainThreadEndsWhenItIsWoken) {
    TQueueDispatcher mainThread;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        done = true;
        mainThread.Wake();
    });
    // Woken, not timed out: the deadline is far beyond the test's time limit.
    EXPECT_TRUE(mainThread.ServeUntil([&] { return done.load(); }, std::chrono::hours(1)));
    worker.join();
}

TEST(QueueDispatcherTest, ACallOnTheMainThreadItselfRunsAtOnce) {
    TQueueDispatcher mainThread;
    bool ran = false;
    // Queuing the call and waiting here would hang: the only thread that serves the queue would be
    // the one waiting.
    EXPECT_TRUE(mainThread.CallAndWait([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(mainThread.CallAndWait([] { throw std::logic_error("x"); }));
}

} // namespace
