#pragma once

#include "common/Clock.h"
#include "connection/Connector.h"

#include <atomic>
#include <memory>

class TTCPClient;

// The connector of a module behind the relay server. Its relay client does the network work on threads
// of its own; the connector carries channel 6 as the command stream and channel 4 as the status stream
// and passes the client's state on to the connection manager.
class TTCPConnector final : public TConnector {
public:
    // _Clock measures the client's connecting and keep-alive periods.
    explicit TTCPConnector(std::shared_ptr<const TClock> _Clock = TSystemClock::Instance());
    ~TTCPConnector() override;

    std::string_view ClassName() const override { return "TTCPConnector"; }
    TConnectorTraits Traits() const override { return {}; }
    void Open(const TConnectorConfig& _ConnectorConfig) override;
    void Close() override;
    bool Write(std::uint16_t _Index, const std::string& _Data) override;
    void DoBeforeDestroy() override;

private:
    void ReadDataFromUnderLayer() override;
    void DoOtherTodos() override;
    bool GetIsConnected() const override;
    bool GetConnectionFailed() override;
    TUserAccessLevel GetUserAccessLevel() const override;
    bool GetAuthenticationFailed() override;
    bool GetUnknownDevice() const override;

    bool DeliverQueuedTexts();
    void LoggedIn();

    std::atomic<bool> m_ConnectingToModule{false};
    std::atomic<bool> m_Disposed{false};
    // Stopped by DoBeforeDestroy but freed only with the connector, so that a late Write still finds it.
    std::unique_ptr<TTCPClient> m_TCPClient;
};
