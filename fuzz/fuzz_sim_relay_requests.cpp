// Feeds arbitrary bytes, in arbitrary pieces, to the relay simulator's side of one client connection:
// its frame reader and its conversation with a module behind it. The seeds are fixed, so that a recorded
// log-in gets through to the streams. Every frame read is one whole frame text, and every reply is a
// tagged text that travels in a frame and reads back the same.
#include "sim/ModuleSimulator.h"
#include "sim/SimRelayConversation.h"
#include "sim/SimRelayFrame.h"
#include "sim/SimRelayFrameReader.h"
#include "sim/SimRelayHub.h"

#include <algorithm>
#include <cstddef>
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

TRelaySimOptions FixedSeeds() {
    TRelaySimOptions options;
    options.FirstSeed = "4F1C9A02";
    options.SecondSeed = "B7E3D055";
    return options;
}

bool HoldsAMark(std::string_view _Text) {
    return _Text.find(SIM_RELAY_START) != std::string_view::npos ||
           _Text.find(SIM_RELAY_END) != std::string_view::npos;
}

void CheckReply(const TSimRelayReply& _Reply) {
    for (const std::string& text : _Reply.Texts) {
        Check(text.starts_with("SR") || text.starts_with("CM") || text.starts_with("ST"));
        if (HoldsAMark(text)) {
            continue; // the frame cannot carry them
        }
        TSimRelayFrameReader reader;
        const std::vector<TSimRelayFrame> frames = reader.Feed(EncodeSimRelayFrame(text));
        Check(frames.size() == 1 && frames[0].Text == text && frames[0].CheckOk);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    if (_Size < 1) {
        return 0;
    }
    const std::size_t piece = 1 + _Data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(_Data + 1), _Size - 1);
    TModuleSimulator module;
    TSimRelayHub hub(FixedSeeds());
    hub.AddModule(TModuleSimOptions().SimIdentifier, module);
    TSimRelayConversation conversation(hub);
    TSimRelayFrameReader reader;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
        for (const TSimRelayFrame& frame :
             reader.Feed(bytes.substr(offset, std::min(piece, bytes.size() - offset)))) {
            Check(!HoldsAMark(frame.Text) && frame.Text.size() <= TSimRelayFrameReader::MAX_FRAME);
            if (!frame.CheckOk) {
                continue;
            }
            const TSimRelayReply reply = conversation.Answer(frame.Text);
            CheckReply(reply);
            if (reply.Close) {
                return 0;
            }
        }
    }
    return 0;
}
