#include "business/ModuleFiles.h"
#include "storage/Properties.h"
#include "storage/TovikData.h"
#include "support/EnglishTexts.h"
#include "support/TempFolder.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Every reader a front end loads a file through, by the kind of file it is given.
struct TReader {
    std::string Extension;
    std::function<TFileReport(const std::string&)> Read;
};

std::vector<TReader> Readers() {
    return {
        {".BRBU",
         [](const std::string& _File) {
             std::vector<TFileUser> users;
             return ReadUsersFile(_File, users);
         }},
        {".CSV",
         [](const std::string& _File) {
             std::vector<TFileUser> users;
             return ReadUsersFile(_File, users);
         }},
        {".BPD",
         [](const std::string& _File) {
             std::vector<TFileUser> users;
             return ReadUsersFile(_File, users);
         }},
        {".BRBS",
         [](const std::string& _File) {
             TProperties properties;
             std::string begin = "00", end = "00";
             return properties.Load(_File, begin, end);
         }},
        {".TVD",
         [](const std::string& _File) {
             TTovikSettings settings;
             return LoadTovikData(_File, settings);
         }},
    };
}

// The reader's report, or none when it still waits after a while; a pipe it waits on is then given a
// writer, so that the test ends.
std::optional<TFileReport> ReadInTime(const TReader& _Reader, const std::string& _File) {
    auto read = std::async(std::launch::async, _Reader.Read, _File);
    if (read.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        return read.get();
    }
    std::ofstream(_File) << "";
    read.wait();
    return std::nullopt;
}

// A named pipe would make the reader wait for a writer; a folder, a device or a socket is no file of
// the program: each is refused at once, naming the file and what it is.
TEST(FileKindRefusalTest, EveryReaderRefusesWhatIsNoRegularFileAtOnce) {
    const TTempFolder folder;
    for (const TReader& reader : Readers()) {
        const std::string pipe = (folder.Path() / ("pipe" + reader.Extension)).string();
        const std::string directory = (folder.Path() / ("folder" + reader.Extension)).string();
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        std::filesystem::create_directory(directory);
        const std::vector<std::pair<std::string, std::string>> cases = {
            {pipe, "is a named pipe (FIFO), not a file"},
            {directory, "is a folder, not a file"},
            {"/dev/null", "is a device, not a file"},
        };
        for (const auto& [file, expected] : cases) {
            const std::optional<TFileReport> report = ReadInTime(reader, file);
            ASSERT_TRUE(report) << reader.Extension << " " << file << ": the reader waits";
            EXPECT_FALSE(report->Success) << reader.Extension << " " << file;
            ASSERT_EQ(report->Reasons.size(), 1u) << reader.Extension << " " << file;
            EXPECT_EQ(English(report->Reasons[0]), file + " " + expected + ": only files are read.")
                << reader.Extension;
        }
    }
}

} // namespace
