/*
 * Exercises the loop of TWorkerThread through a small subclass that counts its passes and can fail
 * or block in them. The worker runs one pass on Start, then sleeps without a time limit until Wake
 * or RequestStop. The tests watch it from outside through atomics, and both waiting helpers give
 * up after 20 seconds so that a stuck loop shows up as a failure.
 */
#include "common/WorkerThread.h"

#include "common/Logger.h"
#include "support/TempFolder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Counts its passes; the first FailingPasses of them throw.
class TCountingWorker final : public TWorkerThread {
public:
    explicit TCountingWorker(int _FailingPasses = 0)
        : TWorkerThread("Execute (CountingWorker)"), m_FailingPasses(_FailingPasses) {}
    // The stop and the join belong in this class: the loop calls the overrides below and uses
    // these members, which would be gone by the time the base destructor runs.
    ~TCountingWorker() override {
        RequestStop();
        Join();
    }
    using TWorkerThread::Start;

    int Passes() const { return m_Passes; }
    bool PassesRanOnTheWorker() const { return m_OnWorker; }
    bool EndSawTerminated() const { return m_EndSawTerminated; }
    // Runs inside the first pass, on the worker.
    std::function<void()> DuringFirstPass;

private:
    void Pass() override {
        // Counted before the hook and the throw, so Passes() == 1 says that the first pass has
        // begun, not that it has ended.
        const int pass = ++m_Passes;
        // Once false it stays false, so a single pass on the wrong thread is remembered.
        m_OnWorker = m_OnWorker && OnWorkerThread();
        if (pass == 1 && DuringFirstPass) {
            DuringFirstPass();
        }
        if (pass <= m_FailingPasses) {
            throw std::runtime_error("pass " + std::to_string(pass) + " went wrong");
        }
    }
    void AfterLastPass() override { m_EndSawTerminated = Terminated(); }

    const int m_FailingPasses;
    std::atomic<int> m_Passes{0};
    std::atomic<bool> m_OnWorker{true};
    std::atomic<bool> m_EndSawTerminated{false};
};

// The condition is called about once a millisecond, so it may also carry an action to repeat, such
// as a Wake.
bool Eventually(const std::function<bool()>& _Done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!_Done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Joins on a helper thread, so that a loop that does not end fails the test instead of hanging the run
// (the worker is then left behind).
bool StopsWithin(std::unique_ptr<TCountingWorker>& _Worker) {
    TCountingWorker* worker = _Worker.get();
    // Shared with the helper thread, which may still set it after this function has given up and
    // returned.
    auto joined = std::make_shared<std::promise<void>>();
    std::future<void> done = joined->get_future();
    std::thread([worker, joined] {
        worker->Join();
        joined->set_value();
    }).detach();
    if (done.wait_for(20s) != std::future_status::ready) {
        // Destroying the worker would join it and hang here. Letting go of it also keeps the
        // object alive for the helper, which is still using it.
        _Worker.release();
        return false;
    }
    return true;
}

TEST(WorkerThreadTest, AFailedPassIsLoggedWithTheSenderAndTheLoopGoesOn) {
    TTempFolder folder;
    auto logger = std::make_unique<TLogger>(folder.Folder(), "remoter", "");
    // Must be set before the worker starts, as failed passes are logged through it, and cleared
    // only after the worker is gone.
    g_Logger = logger.get();
    auto worker = std::make_unique<TCountingWorker>(2);
    worker->Start();
    ASSERT_TRUE(Eventually([&] {
        // Each pass after the first needs a wake. The third pass is the first that does not throw,
        // so reaching it shows that the loop outlived two failures.
        worker->Wake();
        return worker->Passes() >= 3;
    }));
    EXPECT_TRUE(worker->RequestStop());
    ASSERT_TRUE(StopsWithin(worker));
    worker.reset();
    g_Logger = nullptr;
    // Asked for while the logger still exists; its destruction then writes the queued lines before
    // the file is read.
    const std::string file = logger->CurrentFileName();
    logger.reset();
    const std::string log = ReadWholeFile(file);
    for (const char* text : {"pass 1 went wrong", "pass 2 went wrong"}) {
        const auto at = log.find(text);
        ASSERT_NE(at, std::string::npos) << text << "\n" << log;
        const std::string line =
            log.substr(log.rfind('\n', at) + 1, log.find('\n', at) - log.rfind('\n', at));
        EXPECT_NE(line.find("Execute (CountingWorker)"), std::string::npos) << line;
    }
    EXPECT_EQ(log.find("pass 3"), std::string::npos);
}

TEST(WorkerThreadTest, AWakeDuringAPassBringsAnotherPassWithoutAnotherWake) {
    auto worker = std::make_unique<TCountingWorker>();
    std::mutex mutex;
    std::condition_variable changed;
    bool inPass = false, woken = false;
    worker->DuringFirstPass = [&] {
        std::unique_lock lock(mutex);
        inPass = true;
        changed.notify_all();
        // Waiting releases the mutex, which lets the test see inPass and call Wake while this pass
        // is still running.
        changed.wait(lock, [&] { return woken; });
    };
    worker->Start();
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inPass; });
        worker->Wake();
        woken = true;
    }
    changed.notify_all();
    // The one wake came during the first pass, so it has to be remembered until that pass ends.
    EXPECT_TRUE(Eventually([&] { return worker->Passes() == 2; }));
    EXPECT_TRUE(worker->PassesRanOnTheWorker());
    EXPECT_FALSE(worker->OnWorkerThread());
}

TEST(WorkerThreadTest, AStopEndsTheSleepAndNoPassRunsAfterIt) {
    auto worker = std::make_unique<TCountingWorker>();
    EXPECT_FALSE(worker->Started());
    worker->Start();
    ASSERT_TRUE(Eventually([&] { return worker->Passes() == 1; }));
    EXPECT_FALSE(worker->Terminated());
    EXPECT_TRUE(worker->RequestStop());
    EXPECT_FALSE(worker->RequestStop()) << "only the first call asks";
    ASSERT_TRUE(StopsWithin(worker)) << "the sleep had no time limit: only the stop ends it";
    EXPECT_TRUE(worker->Terminated());
    EXPECT_TRUE(worker->EndSawTerminated());
    EXPECT_EQ(worker->Passes(), 1);
}

TEST(WorkerThreadTest, AWorkerThatNeverRanStopsAtOnce) {
    auto worker = std::make_unique<TCountingWorker>();
    worker->RequestStop();
    worker->Join();
    EXPECT_EQ(worker->Passes(), 0);
    // A requested stop alone does not make Terminated true when no loop has ever run.
    EXPECT_FALSE(worker->Terminated());
}

} // namespace
