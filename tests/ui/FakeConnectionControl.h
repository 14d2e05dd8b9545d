/*
 * Answers every question about the connection with a fixed state: up, over USB, with full access.
 * Connect, Disconnect and SetConnectionMode do nothing, so a test cannot bring the link down
 * through them.
 */
#pragma once

#include "connection/ConnectionControl.h"

// A link that is up with an identified module of the given capacity, and no slots: nothing reaches a
// module through it.
class TFakeConnectionControl final : public TConnectionControl {
public:
    // Read by MaxUserCount at each call, so a test may change it at any time.
    int Capacity = 1000;

    void Connect() override {}
    void Connect(const TConnectorConfig&) override {}
    void Disconnect() override {}
    void SetConnectionMode(TConnectionMode) override {}
    bool GetRemoterEvent(std::string&) override { return false; }

    bool Connecting() const override { return false; }
    bool Connected() const override { return true; }
    bool Disconnecting() const override { return false; }
    TConnectionMode ConnectionMode() const override { return cmUSB; }
    TUserAccessLevel UserAccessLevel() const override { return ualSuperAdmin; }
    int MaxUserCount() const override { return Capacity; }
    TModuleIdentification IsIdentifiedModuleType() const override { return miYes; }
    std::string HardwareDescription() const override { return "BRM1L*#5"; }
    std::string OpenProblem() const override { return {}; }
    TTransferMode ProgressbarTransferMode() const override { return tmNone; }
    std::string ProgressbarText() const override { return {}; }
    // Both slots are null pointers, so code given this object must not use a slot without checking
    // it.
    TDataSlot* DataSlot() const override { return nullptr; }
    TInformationSlot* StatusSlot() const override { return nullptr; }
};
