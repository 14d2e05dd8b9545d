#pragma once

#include "connection/Connector.h"

// The connector of a module behind the relay server.
class TTCPConnector final : public TConnector {
public:
    TTCPConnector();
    ~TTCPConnector() override;

    std::string_view ClassName() const override { return "TTCPConnector"; }
    void Write(std::uint16_t _Index, const std::string& _Data) override;
};
