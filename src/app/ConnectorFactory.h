#pragma once

#include "connection/ConnectionManager.h"

#include <memory>

// The connector of a connection mode: the USB one for cmUSB, the relay-server one otherwise.
std::shared_ptr<TConnector> CreateConnector(TConnectionMode _ConnectionMode);
