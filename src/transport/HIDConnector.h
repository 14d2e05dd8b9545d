#pragma once

#include "connection/Connector.h"
#include "transport/HIDControl.h"

#include <atomic>
#include <chrono>
#include <cstdint>

// The connector of a module plugged in by USB: finds it by its ids, cuts every message into link frames
// packed into 65-byte reports, feeds received reports to the frame parser, and after an unplug keeps
// looking for the module (one scan a second) so that plugging it back restores the link.
class THIDConnector final : public TConnector {
public:
    static constexpr std::uint16_t ModuleVID = 0x04D8;
    static constexpr std::uint16_t ModulePID = 0x0054;
    static constexpr std::size_t StreamBytesPerReport = 60;

    // On the process-wide HID backend (CurrentHIDBackend), or on the one given.
    THIDConnector();
    explicit THIDConnector(std::shared_ptr<THIDBackend> _Backend);
    ~THIDConnector() override;

    std::string_view ClassName() const override { return "THIDConnector"; }
    TConnectorTraits Traits() const override { return {true, 20, 5000, 5000, 2048}; }
    void Open(const TConnectorConfig& _ConnectorConfig) override;
    void Close() override;
    // False when a report could not be written; a device that has gone is taken for lost at once.
    bool Write(std::uint16_t _Index, const std::string& _Data) override;
    // Closes the device first, which ends the thread's wait for a report.
    void DoBeforeDestroy() override;

private:
    void ReadDataFromUnderLayer() override;
    void DoOtherTodos() override;
    bool GetIsConnected() const override { return m_IsConnected; }
    std::string GetOpenProblem() const override { return m_HIDControl.LastOpenProblem(); }

    void SetIsConnected(bool _Value);
    void SetFailed(bool _Value);
    void OpenOnce(bool _Reopen);
    void OpenDevice();
    std::uint8_t GetWriteCounter();
    bool WriteToHID(const THIDBuffer& _Buffer);
    void ParseReport(const THIDBuffer& _Buffer);

    THIDControl m_HIDControl;
    std::atomic<bool> m_InOpening{false};
    THIDDeviceInfo m_HIDdeviceInfo;
    std::string m_LastOpenProblem; // logged once until it changes; both guarded by m_InOpening
    std::atomic<bool> m_IsConnected{false};
    std::uint8_t m_WriteCounter = 1;                               // guarded by m_CriticalSection
    std::atomic<std::chrono::steady_clock::rep> m_NextScanTime{0}; // earliest next scan, steady clock
    std::atomic<bool> m_AnsweredSinceOpen{false}; // a report has come on the link of the moment
    // A link lost before its first report was looked at again at once; cleared by the next report.
    std::atomic<bool> m_QuickRescanTaken{false};
};
