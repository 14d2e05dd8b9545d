#include "transport/TCPConnector.h"

#include "common/Logger.h"

// The relay client is not part of this build yet: the connector opens, never connects, and drops what
// is written to it.
TTCPConnector::TTCPConnector() {
    StartThread();
}

TTCPConnector::~TTCPConnector() {
    DoBeforeDestroy();
}

void TTCPConnector::Write(std::uint16_t _Index, const std::string&) {
    AppLog(ltDebug, "Write (TCP.Connector)",
           "No relay link; message on channel " + std::to_string(_Index) + " dropped");
}
