#include "transport/RelayTextQueue.h"

#include <gtest/gtest.h>

namespace {

TEST(RelayTextQueueTest, KeepsItsOrderAndDropsTheOldestTextsBeyondItsCapacity) {
    TRelayTextQueue queue(10);
    EXPECT_EQ(queue.Push("abcd"), 0u);
    EXPECT_EQ(queue.Push("efgh"), 0u);
    EXPECT_EQ(queue.Push("ij"), 0u);
    EXPECT_EQ(queue.Bytes(), 10u);
    EXPECT_EQ(queue.Push("klmnop"), 2u) << "room for six bytes takes the two oldest texts";
    EXPECT_EQ(queue.PopFront(), "ij");
    EXPECT_EQ(queue.PopFront(), "klmnop");
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Bytes(), 0u);
}

TEST(RelayTextQueueTest, ATextLongerThanTheCapacityIsStillQueuedAlone) {
    TRelayTextQueue queue(4);
    queue.Push("ab");
    EXPECT_EQ(queue.Push("longer than four"), 1u);
    EXPECT_EQ(queue.Front(), "longer than four");
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Bytes(), 0u);
}

} // namespace
