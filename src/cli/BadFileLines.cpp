#include "cli/BadFileLines.h"

#include <mutex>

namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

nlohmann::ordered_json& Lines() {
    static nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    return lines;
}

void Add(const char* _Place, std::size_t _Number, const std::string& _Reason) {
    const std::lock_guard guard(Lock());
    Lines().push_back({{_Place, _Number}, {"reason", _Reason}});
}

} // namespace

void TBadFileLines::AddLine(std::size_t _Line, const std::string& _Reason) {
    Add("line", _Line, _Reason);
}

void TBadFileLines::AddRecord(std::size_t _Record, const std::string& _Reason) {
    Add("record", _Record, _Reason);
}

nlohmann::ordered_json TBadFileLines::Json() {
    const std::lock_guard guard(Lock());
    return Lines();
}
