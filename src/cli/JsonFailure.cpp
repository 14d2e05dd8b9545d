/*
 * Sits as a stream buffer between an error stream and its real buffer, passing the characters on
 * while gathering them into lines. The last finished line that starts with the prefix becomes the
 * failure's message. Json joins that message with the exit code's key and the lines held by
 * TBadFileLines.
 */
#include "cli/JsonFailure.h"

#include "cli/BadFileLines.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace {

const std::string Prefix = "remoter-cli: ";

} // namespace

TJsonFailure::TJsonFailure(std::ostream& _Errors) : m_Errors(_Errors), m_Original(_Errors.rdbuf(this)) {}

TJsonFailure::~TJsonFailure() {
    // The stream has to outlive this object, since its own buffer is put back here.
    m_Errors.rdbuf(m_Original);
}

int TJsonFailure::overflow(int _Character) {
    if (_Character == traits_type::eof()) {
        return traits_type::not_eof(_Character);
    }
    const char character = traits_type::to_char_type(_Character);
    if (character == '\n') {
        // A line without the prefix leaves the kept message as it was, and so does a last line
        // whose line end has not come yet.
        if (m_Line.rfind(Prefix, 0) == 0) {
            m_LastMessage = m_Line.substr(Prefix.size());
        }
        m_Line.clear();
    } else {
        m_Line += character;
    }
    return m_Original->sputc(character);
}

std::string TJsonFailure::Key(int _ExitCode) {
    switch (_ExitCode) {
    case 1:
        return "failed";
    case 2:
        return "usage";
    case 3:
        return "noConnection";
    case 4:
        return "badFile";
    case 130:
        return "interrupted";
    case 143:
        return "terminated";
    default:
        return "failed";
    }
}

std::string TJsonFailure::Json(int _ExitCode, bool _OneLine) const {
    nlohmann::ordered_json json = {
        {"schema", 1},
        {"error", {{"key", Key(_ExitCode)}, {"message", m_LastMessage}, {"exitCode", _ExitCode}}}};
    if (nlohmann::ordered_json lines = TBadFileLines::Json(); !lines.empty()) {
        json["error"]["lines"] = std::move(lines);
    }
    return json.dump(_OneLine ? -1 : 2) + "\n";
}
