#include "transport/HidrawHandle.h"

#include "support/TempFolder.h"

#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A named pipe stands in for the device node: what the test writes to it, the handle reads as a report.
class HIDHidrawHandleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkfifo(m_Path.c_str(), 0600), 0);
        std::string problem;
        m_Handle = THidrawHandle::Open(m_Path, problem);
        ASSERT_TRUE(m_Handle) << problem;
        // Opening a pipe for writing blocks until someone has it open for reading, so the handle
        // must be opened before this line.
        m_Device = ::open(m_Path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(m_Device, 0);
    }
    void TearDown() override {
        // SetUp may have stopped at a failed assertion, with no device end opened yet.
        if (m_Device >= 0) {
            ::close(m_Device);
        }
    }

    TTempFolder m_Folder;
    const std::string m_Path = (m_Folder.Path() / "hidraw0").string();
    std::unique_ptr<THidrawHandle> m_Handle;
    int m_Device = -1;
};

TEST_F(HIDHidrawHandleTest, AReportWithoutItsIdIsReadWithIdZeroInFront) {
    std::array<std::uint8_t, 64> sent{};
    std::iota(sent.begin(), sent.end(), std::uint8_t{1});
    ASSERT_EQ(::write(m_Device, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
    THIDBuffer buffer{};
    // A value other than 0 shows that the read really writes the id and does not just leave the
    // byte alone.
    buffer[0] = 0xFF;
    std::uint32_t errorCode = 12345;
    // 64 bytes were sent and 65 are reported: the id 0 in front, then the bytes 1 to 64 moved up
    // by one place.
    ASSERT_EQ(m_Handle->Read(buffer.data(), buffer.size(), THIDDeviceHandle::WaitForever, errorCode), 65);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), buffer.begin() + 1));
    EXPECT_EQ(m_Handle->Read(buffer.data(), buffer.size(), 20, errorCode), 0) << "nothing more came";
}

TEST_F(HIDHidrawHandleTest, AnInterruptEndsAWaitingReadAndEveryLaterOne) {
    auto reading = std::async(std::launch::async, [this] {
        THIDBuffer buffer{};
        std::uint32_t errorCode = 0;
        return m_Handle->Read(buffer.data(), buffer.size(), THIDDeviceHandle::WaitForever, errorCode);
    });
    // Nothing makes sure that the other thread is already waiting. The interrupt may come before
    // its read starts, and the read must end in that case too.
    m_Handle->Interrupt();
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        const std::uint8_t byte = 0;
        ASSERT_EQ(::write(m_Device, &byte, 1), 1); // lets the read end, so that the test fails instead
        FAIL() << "the read went on waiting";
    }
    EXPECT_EQ(reading.get(), 0);
    THIDBuffer buffer{};
    std::uint32_t errorCode = 0;
    // Would wait forever if the interrupt were used up by the first read. The result 0 with error
    // code 0 marks an interrupt, not a failure.
    EXPECT_EQ(m_Handle->Read(buffer.data(), buffer.size(), THIDDeviceHandle::WaitForever, errorCode), 0);
    EXPECT_EQ(errorCode, 0u);
}

TEST_F(HIDHidrawHandleTest, AWriteGoesToTheNodeAsGiven) {
    THIDBuffer report{};
    report.fill(0x5A);
    report[0] = 0;
    std::uint32_t errorCode = 0;
    ASSERT_EQ(m_Handle->Write(report.data(), report.size(), errorCode), 65);
    // The bytes written by the handle stay in the pipe, so a second reader can fetch them.
    // O_NONBLOCK makes the read fail instead of hanging if nothing was written.
    const int reader = ::open(m_Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    THIDBuffer written{};
    EXPECT_EQ(::read(reader, written.data(), written.size()), 65);
    ::close(reader);
    EXPECT_EQ(written, report);
}

TEST_F(HIDHidrawHandleTest, ASecondOpeningWhileTheFirstHoldsTheNodeIsToldItIsInUse) {
    std::string problem;
    EXPECT_EQ(THidrawHandle::Open(m_Path, problem), nullptr);
    EXPECT_EQ(problem, "The module is in use by another program (" + m_Path + " is busy)");
    m_Handle.reset();
    problem.clear();
    EXPECT_NE(THidrawHandle::Open(m_Path, problem), nullptr)
        << "free again once the first has closed: " << problem;
}

TEST(HIDHidrawHandleOpenTest, AMissingNodeIsNotOpenedAndSaysWhy) {
    std::string problem;
    EXPECT_EQ(THidrawHandle::Open("/dev/hidraw-that-is-not-there", problem), nullptr);
    EXPECT_NE(problem.find("/dev/hidraw-that-is-not-there"), std::string::npos) << problem;
}

} // namespace
