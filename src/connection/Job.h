#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The kinds of work the data slot does.
enum TJobType {
    jtNone,
    jtRead,
    jtWrite,
    jtSelect,
    jtAdd,
    jtModify,
    jtDelete,
    jtReset,
    jtCount,
    jtMultiTodo,
    jtChangePasswords,
    jtFirmwareUpload,
    jtGetStatus,
    jtManageSchema
};

// A job's callback; it receives the job's result text (the answers, the rows, or how many items of a
// batch went through).
using TCallbackProcedure = std::function<void(const std::string& _Result)>;

// One unit of work for the data slot with the requester's two callbacks.
struct TJob {
    TJobType JobType = jtNone;
    TCallbackProcedure CallbackProcedure;              // the job succeeded (or always, see ForcedCallback)
    TCallbackProcedure CallbackProcedureCaseOfFailure; // the job failed
    std::string Table;
    std::string Filter;
    std::string Todo; // the items, mostly separated by CR
    bool SilentMode = false;
    bool ForcedCallback = false;
    std::string ProgressbarText;
    bool NoWaitJob = false;     // set by the slot: the job runs directly on the caller's thread
    std::uint8_t Recursion = 0; // the most tries for a request that the module refuses
};
