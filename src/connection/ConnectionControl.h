#pragma once

#include "connection/Connector.h"

#include <string>

class TDataSlot;
class TInformationSlot;

enum TConnectionMode { cmNone, cmUSB, cmTCP };
enum TModuleIdentification { miNone, miYes, miNo };
enum TTransferMode {
    tmNone,
    tmRead,
    tmWrite,
    tmExport,
    tmImport,
    tmConnecting,
    tmDisconnecting,
    tmReset,
    tmDelete,
    tmInitialize
};

// What the front ends and the business manager are given of the link: the requests to connect and
// disconnect, the connection mode, the link's state and progress, the identified module, and the slots
// through which jobs and status requests reach it. Nothing here waits for the link.
class TConnectionControl {
public:
    virtual ~TConnectionControl() = default;

    virtual void Connect() = 0;
    virtual void Connect(const TConnectorConfig& _ConnectorConfig) = 0;
    virtual void Disconnect() = 0;
    virtual void SetConnectionMode(TConnectionMode _ConnectionMode) = 0;
    // Read-once: the event waiting for the screen.
    virtual bool GetRemoterEvent(std::string& _Event) = 0;

    virtual bool Connecting() const = 0;
    virtual bool Connected() const = 0;
    virtual bool Disconnecting() const = 0;
    virtual TConnectionMode ConnectionMode() const = 0;
    virtual TUserAccessLevel UserAccessLevel() const = 0;
    virtual int MaxUserCount() const = 0;
    virtual TModuleIdentification IsIdentifiedModuleType() const = 0;
    // The module's answer to the hardware description query, empty before one came.
    virtual std::string HardwareDescription() const = 0;
    // Why the module last found could not be opened; empty when it was, or when none was found.
    virtual std::string OpenProblem() const = 0;
    virtual TTransferMode ProgressbarTransferMode() const = 0;
    virtual std::string ProgressbarText() const = 0;

    // The slot of the commands and queries, and the one of the status records; none before the link's
    // thread made them and after it stopped.
    virtual TDataSlot* DataSlot() const = 0;
    virtual TInformationSlot* StatusSlot() const = 0;
};
