/*
 * Covers two layers: FormatProgressLine fits one TProgressLine into a terminal width, and
 * TProgressBar decides when a line is due and works out its rate and time left. An Update or
 * Finish result without a value means there is nothing to draw. The bar tests pass in time points
 * counted from Start, so nothing sleeps. A bar keeps state from call to call, so the order of
 * calls within a test matters.
 */
#include "cli/ProgressBar.h"

#include "cli/ProgressLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testing::HasSubstr;
using testing::Not;

namespace {

using namespace std::chrono_literals;
using TClock = TProgressBar::TClock;

const TClock::time_point Start{};

TProgressLine Busy(std::string _What = "users get") {
    return {std::move(_What), 54, 120, 12.3, 6};
}

// The line fills 79 of the 80 columns. The text parts with their blanks take 36, which leaves 43
// for the bar: two brackets and 41 cells, where 45% is 18.45 and shows as 18.
TEST(ProgressLine, ShowsEveryPartOnAWideTerminal) {
    EXPECT_EQ(FormatProgressLine(Busy(), 80),
              "users get [##################.......................] 45% 54/120 12/s 0:06 left");
}

TEST(ProgressLine, NeverWrapsAtAnyWidth) {
    const std::vector<TProgressLine> lines{
        Busy(),
        Busy("a name far longer than any terminal line could ever hold, to be cut short at its end"),
        {"events", 999999, 1000000, 0.4, 3 * 3600 + 25 * 60 + 7},
        {"x", 0, 1, std::nullopt, std::nullopt}};
    for (const TProgressLine& line : lines) {
        for (int width = 0; width <= 160; ++width) {
            // The bound stays at one character for widths 0 and 1. Without std::max, width 0 would
            // give -1, which becomes a huge std::size_t that every line would pass.
            EXPECT_LE(FormatProgressLine(line, width).size(),
                      static_cast<std::size_t>(std::max(width - 1, 1)))
                << line.What << " at width " << width;
        }
    }
}

// Name and percentage have no flag because they must show at every listed width.
struct TNarrowCase {
    int Width;
    bool Bar, Count, Rate, Left;
};

// At width 45, 44 columns are usable. All the text would take 36 and leave 8 for the bar, so the
// time left goes and frees 10. At width 24 even name and percentage alone leave 9 of 23 columns,
// and the bar goes too.
TEST(ProgressLine, ANarrowTerminalGivesUpTheTimeLeftThenTheRateThenTheCountThenTheBar) {
    const std::vector<TNarrowCase> cases{{80, true, true, true, true},
                                         {45, true, true, true, false},
                                         {38, true, true, false, false},
                                         {31, true, false, false, false},
                                         {24, false, false, false, false}};
    for (const TNarrowCase& c : cases) {
        const std::string text = FormatProgressLine(Busy(), c.Width);
        SCOPED_TRACE(text);
        EXPECT_THAT(text, HasSubstr("users get"));
        EXPECT_THAT(text, HasSubstr(" 45%"));
        EXPECT_EQ(text.find('[') != std::string::npos, c.Bar);
        EXPECT_EQ(text.find("54/120") != std::string::npos, c.Count);
        EXPECT_EQ(text.find("/s") != std::string::npos, c.Rate);
        EXPECT_EQ(text.find("left") != std::string::npos, c.Left);
    }
}

TEST(ProgressLine, ATinyTerminalKeepsThePercentageAndCutsTheName) {
    // Nine columns are usable and " 45%" takes four, so the name is cut to five.
    EXPECT_EQ(FormatProgressLine(Busy(), 10), "users 45%");
}

// The bar absorbs the difference in text length: 17 cells beside "100% 120/120" and 21 beside "0%
// 0/120" both make 39 columns.
TEST(ProgressLine, CountsNeverPassTheTotalAndTheEndIsAFullBar) {
    for (const int index : {120, 121, 5000}) {
        const std::string text = FormatProgressLine({"events", index, 120, std::nullopt, std::nullopt}, 40);
        EXPECT_EQ(text, "events [#################] 100% 120/120");
    }
    EXPECT_EQ(FormatProgressLine({"events", 0, 120, std::nullopt, std::nullopt}, 40),
              "events [.....................] 0% 0/120");
}

TEST(ProgressLine, SaysSlowRatesWithADecimalAndLongWaitsInHours) {
    const std::string text = FormatProgressLine({"events", 1, 5000, 0.4, 3 * 3600 + 25 * 60 + 7}, 120);
    EXPECT_THAT(text, HasSubstr(" 0.4/s 3:25:07 left"));
}

TEST(ProgressBar, DrawsNothingBeforeTheJobAnnouncesItsTotal) {
    TProgressBar bar("users get");
    // A total of 0 means that no job has announced itself yet.
    EXPECT_EQ(bar.Update({0, 0, ""}, Start, 60), std::nullopt);
    EXPECT_EQ(bar.Update({0, 0, ""}, Start + 500ms, 60), std::nullopt);
    EXPECT_FALSE(bar.Drawn());
    EXPECT_EQ(bar.Finish(Start + 600ms, 60), std::nullopt);
    const auto first = bar.Update({0, 120, "ReadUsers"}, Start + 700ms, 60);
    ASSERT_TRUE(first);
    EXPECT_THAT(*first, HasSubstr(" 0% 0/120"));
}

TEST(ProgressBar, RedrawsAtMostTenTimesASecondAndCatchesUpWhenDue) {
    TProgressBar bar("events");
    std::vector<TClock::time_point> draws;
    for (int i = 0; i <= 1000; ++i) {
        const TClock::time_point now = Start + i * 3ms;
        if (bar.Update({i, 1000, ""}, now, 80)) {
            draws.push_back(now);
        }
    }
    // With fewer than two drawings the loop below would check nothing, and draws.back() needs at
    // least one.
    ASSERT_GE(draws.size(), 2u);
    for (std::size_t i = 1; i < draws.size(); ++i) {
        EXPECT_GE(draws[i] - draws[i - 1], TProgressBar::RedrawInterval);
    }
    // The last progress came too soon after a drawing: it is due at the interval's end.
    const auto due = bar.Pending();
    ASSERT_TRUE(due);
    EXPECT_EQ(*due, draws.back() + TProgressBar::RedrawInterval);
    // The due time itself already counts as late enough to draw, and drawing clears Pending.
    const auto caughtUp = bar.Update({1000, 1000, ""}, *due, 80);
    ASSERT_TRUE(caughtUp);
    EXPECT_THAT(*caughtUp, HasSubstr("100% 1000/1000"));
    EXPECT_EQ(bar.Pending(), std::nullopt);
}

TEST(ProgressBar, AnUnchangedProgressIsNotRedrawn) {
    TProgressBar bar("events");
    ASSERT_TRUE(bar.Update({3, 10, ""}, Start, 80));
    // A whole second has passed, so it is the equal progress and not the interval that holds the
    // drawing back.
    EXPECT_EQ(bar.Update({3, 10, ""}, Start + 1s, 80), std::nullopt);
    EXPECT_EQ(bar.Pending(), std::nullopt);
}

TEST(ProgressBar, MeasuresTheRateAndTimeLeftFromTheRunningJobsStart) {
    TProgressBar bar("users write");
    ASSERT_TRUE(bar.Update({0, 400, "BackupReadUsers"}, Start, 80));
    ASSERT_TRUE(bar.Update({400, 400, "BackupReadUsers"}, Start + 1s, 80));
    // The job ends by hiding its progress; the next announces its own total.
    EXPECT_EQ(bar.Update({0, 0, ""}, Start + 2s, 80), std::nullopt);
    EXPECT_EQ(bar.Update({0, 0, ""}, Start + 10s, 80), std::nullopt);
    ASSERT_TRUE(bar.Update({0, 30, "UploadUsers"}, Start + 20s, 80));
    // Ten items in the 5 s since this job began at 20 s make 2.0/s, and the other 20 need 10 s.
    // Measured from the first job's start it would be 10 in 25 s, or 0.4/s.
    const auto line = bar.Update({10, 30, "UploadUsers"}, Start + 25s, 80);
    ASSERT_TRUE(line);
    EXPECT_THAT(*line, HasSubstr(" 33% 10/30 2.0/s 0:10 left"));
}

TEST(ProgressBar, APositionZeroedAsTheJobHidesItsProgressIsNoStepBack) {
    TProgressBar bar("events");
    ASSERT_TRUE(bar.Update({0, 400, "ReadEvents"}, Start, 80));
    ASSERT_TRUE(bar.Update({400, 400, "ReadEvents"}, Start + 2s, 80));
    EXPECT_EQ(bar.Update({0, 400, "ReadEvents"}, Start + 3s, 80), std::nullopt);
    EXPECT_EQ(bar.Update({0, 0, "ReadEvents"}, Start + 3s, 80), std::nullopt);
    // The rate runs up to the time given to Finish: 400 in 4 s is 100/s, not the 200/s reached at
    // 2 s.
    EXPECT_THAT(*bar.Finish(Start + 4s, 80), HasSubstr("100% 400/400 100/s"));
}

TEST(ProgressBar, ShowsNoRateBeforeTheJobHasRunASecond) {
    TProgressBar bar("events");
    ASSERT_TRUE(bar.Update({0, 400, ""}, Start, 80));
    const auto early = bar.Update({340, 400, ""}, Start + 200ms, 80);
    ASSERT_TRUE(early);
    EXPECT_THAT(*early, Not(HasSubstr("/s")));
    EXPECT_THAT(*bar.Finish(Start + 300ms, 80), Not(HasSubstr("/s")));
    // Finish can be called again with a later time. It counts the whole total, so 400 in 2 s gives
    // 200/s, where the last reported 340 would give 170/s.
    EXPECT_THAT(*bar.Finish(Start + 2s, 80), HasSubstr(" 200/s"));
}

TEST(ProgressBar, FinishesAtTheLastJobsTotalEvenAfterTheJobHidItsProgress) {
    TProgressBar bar("settings get");
    ASSERT_TRUE(bar.Update({0, 32, ""}, Start, 80));
    EXPECT_TRUE(bar.Update({17, 32, ""}, Start + 1s, 80));
    EXPECT_EQ(bar.Update({0, 0, ""}, Start + 1500ms, 80), std::nullopt);
    // Finish shows the remembered total of 32 as reached, although the last position reported was
    // 17 and the job has since gone back to 0/0.
    const auto last = bar.Finish(Start + 2s, 80);
    ASSERT_TRUE(last);
    EXPECT_THAT(*last, HasSubstr("100% 32/32"));
    EXPECT_THAT(*last, Not(HasSubstr("left")));
    EXPECT_THAT(*last, Not(HasSubstr("0/0")));
}

} // namespace
