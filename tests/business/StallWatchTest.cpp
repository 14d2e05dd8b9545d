/*
 * Checks when an operation counts as stalled. Note passes the latest progress with its time, and
 * Stalled and Deadline answer from the last real change and the limit given to the constructor.
 * Times are handed in as arguments, so the tests run without waiting.
 */
#include "business/StallWatch.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono;

TEST(StallWatchTest, AnyChangeOfTheProgressStartsTheWaitAgain) {
    const TStallWatch::TClock::time_point start{};
    const TOperationProgress first{3, 10, "UploadUsers"};
    // Each entry differs from first in one field: index, total or text.
    const TOperationProgress changes[] = {
        {4, 10, "UploadUsers"}, {3, 11, "UploadUsers"}, {3, 10, "WriteSchedule"}};
    for (const TOperationProgress& change : changes) {
        TStallWatch watch(seconds(2), start);
        watch.Note(first, start + seconds(1));
        watch.Note(change, start + seconds(2));
        // The change at 2 s moves the deadline to 4 s. Had it gone unnoticed, the deadline would
        // be 3 s and the watch would already be stalled at 3.999 s.
        EXPECT_FALSE(watch.Stalled(start + milliseconds(3999)))
            << change.Index << change.Total << change.Text;
        EXPECT_TRUE(watch.Stalled(start + seconds(4)));
    }
}

TEST(StallWatchTest, TheSameProgressSeenAgainIsNoProgress) {
    const TStallWatch::TClock::time_point start{};
    TStallWatch watch(seconds(2), start);
    watch.Note({1, 5, "ReadUsers"}, start);
    watch.Note({1, 5, "ReadUsers"}, start + milliseconds(1500));
    // The repeat at 1.5 s does not move the deadline to 3.5 s, and reaching the deadline exactly
    // counts as stalled.
    EXPECT_EQ(watch.Deadline(), start + seconds(2));
    EXPECT_TRUE(watch.Stalled(start + seconds(2)));
}

} // namespace
