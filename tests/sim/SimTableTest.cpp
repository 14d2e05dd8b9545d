/*
 * Checks a small in-memory table through its text requests: a filter, a page and then an action
 * that counts, prints, changes or deletes the chosen rows. The fixture fills six rows anew for
 * each test, so changes in one test do not reach another. An answer that is empty text means
 * success with nothing to print, while no answer at all means the request was refused.
 */
#include "sim/SimTable.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

// A table of gate users with a flag, filled with rows 0 to 5.
class SimTableTest : public testing::Test {
protected:
    SimTableTest() {
        for (std::string_view row :
             {"<name=Anna><gate=A><master=M>", "<name=Bela><gate=B>", "<name=Cili><gate=A>",
              "<name=Anna><gate=B>", "<name=Dora><gate=A><master=M>", "<name=Ede><gate=A>"}) {
            // The result of Parse is used unchecked, so each row above has to be well formed.
            m_Table.Add(*TSimRecord::Parse(row));
        }
    }

    // A request that does not parse also returns nullopt, but fails the test here first, so a
    // typing error cannot pass for a refusal by the table.
    std::optional<std::string> Answer(std::string_view _Request) {
        const std::optional<TSimTableRequest> request = TSimTableRequest::Parse(_Request);
        EXPECT_TRUE(request.has_value()) << _Request;
        return request ? m_Table.Answer(*request) : std::nullopt;
    }

    TSimTable m_Table{{"name", "gate", "master"}, 8};
};

// With and without <AND> the terms are joined the same way. An empty value matches rows without
// that field: of the four in gate A, Cili and Ede have no master flag. Values are compared with
// case, so "anna" finds nobody.
TEST_F(SimTableTest, FilterTermsMustAllHold) {
    EXPECT_EQ(Answer("T::<gate=A><master=M>::[*]::__ROWCNT?"), "__ROWCNT=2");
    EXPECT_EQ(Answer("T::<gate=A><AND><master=>::[*]::__ROWCNT?"), "__ROWCNT=2");
    EXPECT_EQ(Answer("T::<name=Anna><gate=B>::[*]::{<__INDEXL()?><()?>}"), "<3><Anna><B><>\r");
    EXPECT_EQ(Answer("T::<name=anna>::[*]::__ROWCNT?"), "__ROWCNT=0");
}

TEST_F(SimTableTest, PageCountsOnlyMatchingRows) {
    // Gate A matches rows 0, 2, 4 and 5; skipping one and taking two leaves 2 and 4. The printed
    // index is that of the row in the table, not its place on the page.
    EXPECT_EQ(Answer("T::<gate=A>::[+1,2]::{<__INDEXL()?><()?>}"), "<2><Cili><A><>\r<4><Dora><A><M>\r");
    EXPECT_EQ(Answer("T::<gate=A>::[+5,0]::{<__INDEXL()?><()?>}"), "");
    EXPECT_EQ(Answer("T::<gate=A>::[+3,9]::__ROWCNT?,__ROWMAX?"), "__ROWCNT=2,__ROWMAX=8");
}

TEST_F(SimTableTest, ModifyAndDeleteReachEveryMatchingRow) {
    EXPECT_EQ(Answer("T::<name=Anna>::[*]::{<gate=AB>}"), "");
    EXPECT_EQ(Answer("T::<gate=AB>::[*]::__ROWCNT?"), "__ROWCNT=2");
    EXPECT_EQ(Answer("T::<gate=AB>::[*]::{<DEL>}"), "");
    // Deleting rows 0 and 3 leaves gaps; the other rows keep their indexes.
    EXPECT_EQ(Answer("T::::[*]::{<__INDEXL()?><()?>}"),
              "<1><Bela><B><>\r<2><Cili><A><>\r<4><Dora><A><M>\r<5><Ede><A><>\r");
}

TEST_F(SimTableTest, RefusesFieldsItLacks) {
    EXPECT_EQ(Answer("T::<colour=red>::[*]::__ROWCNT?"), std::nullopt);
    EXPECT_EQ(Answer("T::::[*]::{<colour=red>}"), std::nullopt);
    EXPECT_FALSE(m_Table.Add(*TSimRecord::Parse("<name=Fanni><colour=red>")));
    EXPECT_EQ(m_Table.Rows().size(), 6u);
}

// Six rows from the fixture plus two reach the capacity of 8, so the ninth is refused. RESET frees
// the room and also starts the indexes at 0 again.
TEST_F(SimTableTest, KeepsRowsUpToItsCapacity) {
    EXPECT_TRUE(m_Table.Add(*TSimRecord::Parse("<name=Gabi>")));
    EXPECT_TRUE(m_Table.Add(*TSimRecord::Parse("<name=Hedi>")));
    EXPECT_FALSE(m_Table.Add(*TSimRecord::Parse("<name=Ildi>")));
    EXPECT_EQ(Answer("T::RESET"), "");
    EXPECT_TRUE(m_Table.Add(*TSimRecord::Parse("<name=Ildi>")));
    ASSERT_EQ(m_Table.Rows().size(), 1u);
    EXPECT_EQ(m_Table.Rows()[0].Index, 0u);
}

} // namespace
