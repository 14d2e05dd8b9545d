/*
 * Turns bytes from the relay into classified texts. The frame reader yields the completed frames,
 * each is made valid UTF-8, and its first two characters choose the queue. Command answers are
 * also reduced to a uniform form, using an error number carried along within one read.
 */
#include "transport/RelayReceiver.h"

#include "common/AnsiText.h"

#include <charconv>

namespace {

constexpr int NoErrorText = 255;

bool Contains(std::string_view _Text, std::string_view _Part) {
    return _Text.find(_Part) != std::string_view::npos;
}

// The number between the first "(" and the first ")" of a text with "ERROR(", 0 when it is no number;
// _Current for any other text.
int ErrorNumberOf(std::string_view _Text, int _Current) {
    if (!Contains(_Text, "ERROR(")) {
        return _Current;
    }
    const auto open = _Text.find('(');
    const auto close = _Text.find(')');
    if (close == std::string_view::npos || close < open) {
        return 0;
    }
    const std::string_view piece = _Text.substr(open + 1, close - open - 1);
    int number = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
    // The whole piece must be a number that fits an int: "ERROR(12)" gives 12, "ERROR(12a)" and
    // "ERROR()" give 0.
    return error == std::errc() && end == piece.data() + piece.size() ? number : 0;
}

std::string ErrorMarker(int _Number) {
    return "#ERROR#" + std::to_string(_Number) + "#";
}

// A success loses its two-character tag, so "CM\r\nOK\r\n" becomes "\r\nOK\r\n". An answer with
// "CMOK" becomes empty, and anything else an error marker.
std::string NormalisedAnswer(const std::string& _Text, int _ErrorNumber) {
    if (Contains(_Text, "\r\nOK\r\n")) {
        return _Text.substr(2);
    }
    if (Contains(_Text, "CMOK")) {
        return {};
    }
    return ErrorMarker(Contains(_Text, "\r\nERROR") ? _ErrorNumber : NoErrorText);
}

bool IsFailureLine(std::string_view _Text) {
    return Contains(_Text, "SROPENECHO=FAILED") ||
           (Contains(_Text, "SRSTATUS=") && !Contains(_Text, "SRSTATUS=0"));
}

TRelayText Classify(std::string _Text, int _ErrorNumber) {
    TRelayText result;
    // Judged on the raw text, before an answer is rewritten.
    result.FailureLine = IsFailureLine(_Text);
    const std::string_view tag = std::string_view(_Text).substr(0, 2);
    if (tag == "CM") {
        result.Queue = rqCommand;
        result.Text = NormalisedAnswer(_Text, _ErrorNumber);
        return result;
    }
    if (tag == "SR" && !Contains(_Text, "SRPING=")) {
        result.Queue = rqCommand;
    } else if (tag == "ST") {
        result.Queue = rqStatus;
    }
    // The tag is a view into _Text, so the move has to follow its last use.
    result.Text = std::move(_Text);
    return result;
}

} // namespace

std::vector<TRelayText> TRelayReceiver::Receive(std::string_view _Bytes) {
    std::vector<TRelayText> texts;
    // An error number found in a frame holds for the later frames of the same read.
    int errorNumber = 0;
    for (std::string& frameText : m_FrameReader.Read(_Bytes)) {
        std::string text = ValidUtf8(frameText);
        // Updated before classifying, so a frame's own number counts for itself. After
        // "SRERROR(7)", a "CM\r\nERROR" in the same read becomes "#ERROR#7#".
        errorNumber = ErrorNumberOf(text, errorNumber);
        texts.push_back(Classify(std::move(text), errorNumber));
    }
    return texts;
}
