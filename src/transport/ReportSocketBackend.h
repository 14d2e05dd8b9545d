#pragma once

#include "transport/HIDBackend.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

// The module as a Unix-domain stream socket: the device is present while a connection to the path
// succeeds, and exactly 65 bytes travel per report each way, report id first. A closed connection is
// error 1167 (device not connected). The read and the write handle of an opened device share one
// connection, and the connection a scan makes to see the device is the one the next opening takes, so
// that the backend never holds two connections to the server.
class TReportSocketBackend final : public THIDBackend {
public:
    // A report the peer takes no byte of for this long ends the connection.
    static constexpr int WriteWaitMs = 5000;
    // How long an opening watches a connection for being closed at once, after one was.
    static constexpr int ShutOutWaitMs = 200;

    explicit TReportSocketBackend(std::string _Path);

    const std::string& Path() const { return m_Path; }
    THIDDeviceList Scan(std::uint16_t _VID, std::uint16_t _PID) override;
    std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo& _Device, bool _ForWriting,
                                           std::string& _Problem) override;

private:
    class TConnection;
    class TConnectionHandle;

    bool HasStandingConnection();
    std::shared_ptr<TConnection> TakeParked();
    std::shared_ptr<TConnection> Connect(std::string& _Problem) const;
    bool IsShutOut(const TConnection& _Connection, std::string& _Problem);

    const std::string m_Path;
    std::mutex m_Mutex;                      // guards m_Connection and m_Parked
    std::weak_ptr<TConnection> m_Connection; // the opened device's
    std::shared_ptr<TConnection> m_Parked;   // made by a scan, for the opening that follows
    // The last connection ended before the server sent a byte; set by the connection, on its threads.
    const std::shared_ptr<std::atomic<bool>> m_ShutOut;
};
