#include "ui/ScenePlayer.h"

#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Twenty steps 10 ms apart, each noting its number.
TScene Steps(std::vector<int>& _Ran) {
    TScene scene;
    for (int step = 0; step < 20; ++step) {
        scene.push_back({[&_Ran, step] { _Ran.push_back(step); }, 10});
    }
    return scene;
}

void BusyFor(std::chrono::milliseconds _Time) {
    std::this_thread::sleep_for(_Time);
}

} // namespace

// The event loop is busy for a while: the steps due meanwhile all run, in order, when it comes back,
// and the rest keep their time.
TEST(ScenePlayer, ALateTimerRunsEveryStepDueByThenInOrder) {
    TScenePlayer player;
    std::vector<int> ran;
    player.Play(Steps(ran));
    EXPECT_EQ(ran, std::vector<int>{0}) << "the first step runs at once";
    BusyFor(std::chrono::milliseconds(105));
    QCoreApplication::processEvents();
    ASSERT_GE(ran.size(), 11u);
    for (std::size_t step = 0; step < ran.size(); ++step) {
        EXPECT_EQ(ran[step], int(step));
    }
    EXPECT_TRUE(player.IsRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 20; }, 5000));
}

// A step due after a pause of a second at ten times the speed is due after a tenth of it.
TEST(ScenePlayer, ASpeededUpSceneShortensItsPauses) {
    TScenePlayer player;
    player.SetSpeed(10);
    bool second = false;
    player.Play({{[] {}, 1000}, {[&] { second = true; }, 0}});
    EXPECT_FALSE(second);
    BusyFor(std::chrono::milliseconds(110));
    QCoreApplication::processEvents();
    EXPECT_TRUE(second);
    EXPECT_FALSE(player.IsRunning());
}

TEST(ScenePlayer, AStepThatPlaysAnotherSceneDropsTheRestOfItsOwn) {
    TScenePlayer player;
    std::vector<int> ran;
    TScene first{{[&] { ran.push_back(1); }, 0},
                 {[&] {
                      player.Play({{[&] { ran.push_back(10); }, 0}});
                  },
                  0},
                 {[&] { ran.push_back(2); }, 0}};
    player.Play(std::move(first));
    EXPECT_EQ(ran, (std::vector<int>{1, 10}));
    EXPECT_FALSE(player.IsRunning());
}
