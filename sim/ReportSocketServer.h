#pragma once

#include "sim/SimHidReport.h"
#include "sim/SimulatedHidDevice.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <sys/types.h>
#include <thread>

// Serves a simulated HID device on a Unix-domain stream socket: a connected client is the host the device
// is plugged into, and exactly 65 bytes travel per report each way, report id first. The socket exists
// only while the device is plugged in; one client at a time, each connection a new link session. When
// the device unplugs, the client's connection is closed; closing the connection is how the client
// unplugs. The server has one thread of its own, plus one per client that sends the input reports; the
// device must outlive the server.
class TReportSocketServer {
public:
    // Listens at once if the device is plugged in. A stale socket at the path is replaced; throws
    // std::system_error when the socket cannot be made and std::runtime_error when something other than a
    // stale socket is in the way.
    TReportSocketServer(TSimulatedHIDDevice& _Device, std::filesystem::path _Path);
    ~TReportSocketServer();
    TReportSocketServer(const TReportSocketServer&) = delete;
    TReportSocketServer& operator=(const TReportSocketServer&) = delete;

    // Closes the client's connection and the socket and removes the socket file; callable from any thread.
    void Stop();

    const std::filesystem::path& Path() const { return m_Path; }

private:
    struct TEvents {
        bool Listener = false; // a connection waits to be accepted
        bool Client = false;   // the client sent bytes or went away
    };

    void Run();
    void FollowDevice();
    TEvents WaitForEvents();
    void OpenListener();
    void CloseListener();
    void AcceptClient();
    void ReadFromClient();
    void CloseClient();
    void Wake();
    void DrainWake();
    static void SendReports(std::stop_token _Stop, TSimulatedHIDDevice& _Device, int _Client);

    TSimulatedHIDDevice& m_Device;
    const std::filesystem::path m_Path;
    int m_WakeRead = -1; // a pipe whose bytes wake the server's thread
    int m_WakeWrite = -1;
    std::atomic<bool> m_Stopping{false};
    std::mutex m_StopMutex; // serialises Stop

    // The server thread's own.
    int m_Listener = -1;
    ino_t m_ListenerInode = 0; // of the socket file this server made
    int m_Client = -1;
    TSimHidReport m_Partial{};
    std::size_t m_PartialSize = 0;
    std::jthread m_Sender;
    std::atomic<bool> m_SenderDone{false}; // the sender has ended: the device went away or the client did

    std::thread m_Thread;
};
