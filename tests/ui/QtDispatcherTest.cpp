/*
 * Checks how TQtDispatcher carries a worker thread's call to the main thread, both through the Qt
 * event loop and through ServeUntil, and how a thrown exception comes back as a false result.
 */
#include "ui/QtDispatcher.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(QtDispatcher, AWorkersCallRunsOnTheMainThreadFromTheEventLoop) {
    TQtDispatcher dispatcher;
    std::atomic<bool> returned{false};
    std::thread::id ranOn;
    bool succeeded = false;
    std::thread worker([&] {
        succeeded = dispatcher.CallAndWait([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // Keeps the event loop running while the worker waits. Joining first would block the very
    // thread that has to run the call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(QtDispatcher, ServingTheWorkersRunsNoOtherEvent) {
    TQtDispatcher dispatcher;
    bool timerRan = false;
    // A zero timer fires at the next event processing, so it reveals whether ServeUntil handles
    // other events.
    QTimer::singleShot(0, [&] { timerRan = true; });
    std::atomic<bool> called{false};
    std::thread worker([&] { dispatcher.CallAndWait([&] { called = true; }); });
    EXPECT_TRUE(dispatcher.ServeUntil([&] { return called.load(); }, std::chrono::seconds(5)));
    worker.join();
    EXPECT_FALSE(timerRan) << "ServeUntil ran the event loop";
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan);
}

TEST(QtDispatcher, AFailingCallIsReportedToTheWorker) {
    TQtDispatcher dispatcher;
    bool succeeded = true;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        succeeded = dispatcher.CallAndWait([] { throw std::runtime_error("broken"); });
        returned = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_FALSE(succeeded);
}

} // namespace
