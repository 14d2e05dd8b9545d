/*
 * Picks the link to the module at run time; any mode but cmUSB gets TCP.
 */
#include "app/ConnectorFactory.h"

#include "transport/HIDConnector.h"
#include "transport/TCPConnector.h"

std::shared_ptr<TConnector> CreateConnector(TConnectionMode _ConnectionMode) {
    if (_ConnectionMode == cmUSB) {
        return std::make_shared<THIDConnector>();
    }
    return std::make_shared<TTCPConnector>();
}
