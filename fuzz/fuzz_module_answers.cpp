// Reads arbitrary text as each kind of module answer and request the data slot takes apart, and checks
// what the readings promise: a count or page that cannot be read says why and gives nothing, rows are no
// more than the carriage returns, the next page starts after an index that was there.
#include "connection/ModuleRequests.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool _Condition) {
    if (!_Condition) {
        std::abort();
    }
}

void ReadAsRecordCount(std::string_view _Text) {
    const TRecordCount count = ParseRecordCount(_Text);
    if (count.Problem.empty()) {
        Check(count.Used >= 0 && count.Capacity >= 0);
    } else {
        Check(count.Used == 0 && count.Capacity == 0);
    }
}

void ReadAsSelectPage(std::string_view _Text) {
    const TSelectPage page = ParseSelectPage(_Text);
    Check(page.Rows >= 0 && page.Rows <= std::count(_Text.begin(), _Text.end(), '\r'));
    if (page.Rows > 0 && page.Problem.empty()) {
        Check(page.NextIndex > 0);
        Check(_Text.find(std::to_string(page.NextIndex - 1)) != std::string_view::npos);
    }
    // Every pair of CRs becomes one; nothing else changes.
    const std::string single = WithSingleCRs(_Text);
    const auto crs = [](std::string_view _In) { return std::count(_In.begin(), _In.end(), '\r'); };
    Check(single.size() - crs(single) == _Text.size() - crs(_Text) && 2 * crs(single) >= crs(_Text));
}

void ReadAsPropertyAnswer(std::string_view _Text) {
    const std::string awaited = AwaitedName(_Text);
    Check(awaited.empty() || (IsPropertyLine(_Text) && _Text.find(awaited) != std::string_view::npos));
    Check(awaited.find_first_of("?=") == std::string::npos);
    Check(IsAwaitedAnswer(_Text, "") && (!IsErrorAnswer(_Text) || IsAwaitedAnswer(_Text, "\x01")));
    ErrorCodeOf(_Text);
    Check(WithoutLineFeeds(_Text).find('\n') == std::string::npos);
}

void ReadAsBatch(std::string_view _Text) {
    for (const std::string& piece : SplitItems(_Text, ItemSeparator)) {
        Check(piece.find(ItemSeparator) == std::string::npos);
        const TBatchItem item = ParseBatchItem(piece);
        Check(item.Kind != bkUnknown || (item.Filter.empty() && item.Record.empty()));
        Check(item.Filter.size() + item.Record.size() <= piece.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view text(reinterpret_cast<const char*>(_Data), _Size);
    ReadAsRecordCount(text);
    ReadAsSelectPage(text);
    ReadAsPropertyAnswer(text);
    ReadAsBatch(text);
    return 0;
}
