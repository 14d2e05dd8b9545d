#pragma once

#include "connection/Slot.h"

#include <atomic>
#include <string>

// What the link's workers report to the business manager: the module's log lines and status records,
// the UID check after a connection, the progress of a job and the messages a job posts for the user.
class TBusinessLink {
public:
    virtual ~TBusinessLink() = default;

    virtual void RefreshModuleLog(const std::string& _Line) = 0;
    virtual void RefreshModuleStatus(const std::string& _Record) = 0;
    // The answer to the connection's "ID:UID?" query.
    virtual void InitUID(const std::string& _UID) = 0;
    // The link came up or went down: a requested operation may start now.
    virtual void LinkChanged() {}
    virtual void SetOperationIndex(int _Index) = 0;
    virtual void SetOperationTotal(int _Total) = 0;
    virtual void SetMessage(TMessageType _MessageType, const std::string& _MessageText) = 0;
};
