// Writes the seed inputs of the fuzz targets that read the link and the relay: the program's own requests,
// built by its request builders, and what the simulated module and relay answer them, framed as they
// travel, and the seed configuration file as the program saves into it. Usage: seed_corpus FOLDER SEED_INI
// WORK_FOLDER; each target's seeds go into FOLDER/<target>/.
#include "BuildSettings.h"
#include "common/IniFile.h"
#include "common/MD5.h"
#include "connection/LinkFrame.h"
#include "connection/ModuleRequests.h"
#include "sim/ModuleSimulator.h"
#include "sim/SimFrameEncoder.h"
#include "sim/SimRelayConversation.h"
#include "sim/SimRelayFrame.h"
#include "sim/SimRelayHub.h"
#include "transport/RelayChallenge.h"
#include "transport/RelayFrame.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The fixed challenge seeds of fuzz_sim_relay_requests.
constexpr std::string_view FirstSeed = "4F1C9A02";
// Both seeds must stay equal to those in the fuzz target: the SRCAUTH text of the session seed is
// computed from them, and with others the recorded log-in would no longer get through.
constexpr std::string_view SecondSeed = "B7E3D055";
constexpr std::string_view LogFilter =
    "${dtime}&t$'2024.03.01. 00:00:00'<AND>${dtime}&u$'2024.03.04. 00:00:00'";
constexpr std::string_view UserRecord = "<mphnr=+36201234567><phnr=+36201234567><name=Teszt Elek><schem=>"
                                        "<master=A><callb=0><csmsr=0><out1=1><out2=0>";

class TSeedWriter {
public:
    explicit TSeedWriter(std::filesystem::path _Folder) : m_Folder(std::move(_Folder)) {}

    // A second write with the same target and name replaces the first, so a rerun refreshes the
    // corpus in place. Binary mode keeps CR, LF and NUL bytes as they are.
    void Write(const std::string& _Target, const std::string& _Name, std::string_view _Bytes) {
        const auto folder = m_Folder / _Target;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / _Name, std::ios::binary | std::ios::trunc).write(_Bytes.data(), _Bytes.size());
    }

private:
    std::filesystem::path m_Folder;
};

// The order matters, because the requests run one after another on the same module: the user is
// added before it is modified and deleted by the same mphnr, and REM:STOP=1, which the simulator
// records as a goodbye, comes last.
std::vector<std::string> ProgramRequests() {
    return {PropertyLine("Version:HW_Description?"),
            PropertyLine("ID:UID?"),
            PropertyLine("GATE:CMOD.MOD?"),
            PropertyLine("GATE:IN1.SMS?"),
            PropertyLine("DateTime:NowStr?"),
            PropertyLine("GATE:CMOD.MOD=3"),
            RecordCountLine("USER", ""),
            SelectPageLine("USER", "", 0, 20),
            SelectPageLine("SCHEMAS", "<name=DEFAULT>", 0, 20),
            RecordCountLine("LOG", LogFilter),
            SelectPageLine("LOG", LogFilter, 0, 20),
            SelectPageLine("LOG", "", 0, 20),
            AddLine("USER", UserRecord),
            ModifyLine("USER", "<mphnr=+36201234567>", "<name=Teszt Elemér>"),
            DeleteLine("USER", "<mphnr=+36201234567>"),
            ResetLine("APPIDS"),
            PropertyLine("REM:STOP=1")};
}

std::string Bytes(const std::vector<TSimFrame>& _Frames) {
    std::string bytes;
    for (const TSimFrame& frame : _Frames) {
        bytes.append(frame.begin(), frame.end());
    }
    return bytes;
}

// The tool's frames of a request on the command channel.
std::string ToolFrames(std::string_view _Request) {
    std::string bytes;
    // Each frame takes up to LinkFrameDataSize bytes and the last one what is left. The sequence
    // number starts at 1 and, being cast to one byte, wraps to 0 after 255. An empty request gives
    // no frames.
    for (std::size_t offset = 0; offset < _Request.size(); offset += LinkFrameDataSize) {
        const std::string_view chunk = _Request.substr(offset, LinkFrameDataSize);
        const TLinkFrame frame =
            BuildLinkFrame(static_cast<std::uint8_t>(1 + offset / LinkFrameDataSize), 6,
                           {reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()});
        bytes.append(frame.begin(), frame.end());
    }
    return bytes;
}

void WriteModuleSeeds(TSeedWriter& _Seeds) {
    // Some users and events are seeded so that the count and select requests have rows to answer
    // with besides the factory ones.
    TModuleSimOptions options;
    options.SeedUsers = 3;
    options.SeedEvents = 8;
    TModuleSimulator module(options);
    TSimFrameEncoder encoder;
    std::string session;
    int number = 0;
    for (const std::string& request : ProgramRequests()) {
        const std::string name = "request-" + std::to_string(++number);
        session += request;
        // The leading byte is the piece size selector of that target: 0x10 is 16, so the request
        // is fed in pieces of 17 bytes.
        _Seeds.Write("fuzz_sim_requests", name, "\x10" + request);
        _Seeds.Write("fuzz_link_frame_parser", name, ToolFrames(request));
        // The module really carries out each request here, so later answers reflect earlier
        // changes. The same answer seeds several targets, in plain and framed form.
        for (const TSimReply& reply : module.Receive(TModuleSimulator::COMMAND_CHANNEL, request).Replies) {
            _Seeds.Write("fuzz_module_answers", name, reply.Bytes);
            _Seeds.Write("fuzz_module_rows", name, reply.Bytes);
            _Seeds.Write("fuzz_link_frame_parser", "answer-" + std::to_string(number),
                         Bytes(encoder.EncodeMessage(reply.Channel, reply.Bytes)));
            _Seeds.Write("fuzz_channel_splitter", "data-" + std::to_string(number),
                         std::string("\x02\x07") + reply.Bytes);
        }
    }
    // 0x3F is 63, which selects the largest piece, 64 bytes. The status request needs no line end,
    // since the simulator finds it by its text.
    _Seeds.Write("fuzz_sim_requests", "session", "\x3F" + session + "get status");
    // No faults are configured, so there is one reply to take; at(0) would throw if there were
    // none.
    const std::string status =
        module.Receive(TModuleSimulator::STATUS_CHANNEL, "get status").Replies.at(0).Bytes;
    _Seeds.Write("fuzz_channel_splitter", "status", "\x01\x05" + status + status);
    // The explicit length is needed because the first byte is NUL, which would otherwise end the
    // literal and give an empty prefix.
    _Seeds.Write("fuzz_channel_splitter", "log",
                 std::string("\x00\x0B", 2) +
                     "2024.03.01. 10:00:00 CALL: Call accepted\r2024.03.01. 10:01:00 "
                     "USER: User list changed by REMOTER\r");
}

// A log-in with the fixed seeds, the streams opened, and the program's requests on both streams.
std::vector<std::string> ClientTexts() {
    // The log-in works because each text matches the simulator's side: the hash is that of the
    // factory APPIDS row, SRDEVID names the module added to the hub, and SRCAUTH answers the two
    // fixed seeds. The streams are opened before any CM or ST text uses them.
    std::vector<std::string> texts{
        "SRID=CLIENT,00000000,BrenloClassic," +
            HashPassword("REMOTER:" + std::string(BuildSettings::FactoryPassword), true) + ",V5.0.3.897",
        "SRDEVID=" + TModuleSimOptions().SimIdentifier,
        "SRCAUTH=" + RelayChallengeAnswer(FirstSeed, SecondSeed),
        "SROPENECHO=CM",
        "SROPEN=ST",
        "CMBR => PERM?\r\n"};
    for (const std::string& request : ProgramRequests()) {
        texts.push_back("CM" + request);
    }
    texts.push_back("STget status");
    texts.push_back("SRPING=1");
    texts.push_back("SRCLOSE=CM");
    return texts;
}

// Plays the whole conversation once and records both directions. The client side is framed by the
// program's own builder and the replies by the simulator's encoder, so each target gets frames
// made by the opposite end.
void WriteRelaySeeds(TSeedWriter& _Seeds) {
    TModuleSimulator module;
    TRelaySimOptions options;
    options.FirstSeed = FirstSeed;
    options.SecondSeed = SecondSeed;
    TSimRelayHub hub(options);
    hub.AddModule(TModuleSimOptions().SimIdentifier, module);
    TSimRelayConversation conversation(hub);
    // These select the piece sizes: 0x20 gives 33 bytes for the client side and 0x0D gives 14 for
    // the server side.
    std::string client = "\x20";
    std::string server = "\x0D";
    for (const std::string& text : ClientTexts()) {
        client += BuildRelayFrame(text);
        for (const std::string& reply : conversation.Answer(text).Texts) {
            server += EncodeSimRelayFrame(reply);
        }
    }
    _Seeds.Write("fuzz_sim_relay_requests", "session", client);
    _Seeds.Write("fuzz_relay_receive", "session", server);
}

// The seed configuration with a relay saved into it, as the program saves one.
void WriteConfigurationSeeds(TSeedWriter& _Seeds, const std::filesystem::path& _SeedIni,
                             const std::filesystem::path& _Work) {
    const auto file = _Work / "remoter.ini";
    // Saving changes the file, so the work is done on a copy and the given seed stays as it was.
    // Overwriting lets the tool run again in the same folder.
    std::filesystem::copy_file(_SeedIni, file, std::filesystem::copy_options::overwrite_existing);
    TIniFile ini(file.string());
    ini.Load();
    ini.WriteString("TCP", "Server", "relay.example.net");
    ini.WriteString("RecentRelays", "Count", "1");
    ini.WriteString("RecentRelays", "Name1", "Kapu \"Nyugat\"");
    ini.WriteString("Common", "Work.Directory", "/home/user/Kapuk/");
    ini.Save();
    // The file is read back as bytes after Save, so the seed holds exactly what the program's
    // writer produced, quoting and line ends included.
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    _Seeds.Write("fuzz_configuration_file", "saved", "192.168.1.20\n" + saved);
}

} // namespace

int main(int _Argc, char** _Argv) {
    // The count includes the program name, so three arguments are required; nothing is written
    // before this check.
    if (_Argc != 4) {
        std::cerr << "usage: seed_corpus FOLDER SEED_INI WORK_FOLDER\n";
        return 2;
    }
    TSeedWriter seeds(_Argv[1]);
    WriteModuleSeeds(seeds);
    WriteRelaySeeds(seeds);
    WriteConfigurationSeeds(seeds, _Argv[2], _Argv[3]);
    return 0;
}
