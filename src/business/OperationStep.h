#pragma once

#include "business/BusinessRecords.h"

#include <cstdint>
#include <functional>

// The steps an operation of the business manager goes through. Each step posts at most one job of the
// data slot; the job's callbacks say what follows.
enum class TStep : std::uint8_t {
    None,
    ReadProperties,
    ReadSchedule,
    ReadUsers,
    ReadEvents,
    QueryProperty,
    WriteProperties,
    WriteSchedule,
    WriteNetworkProperties,
    UploadUsers,
    ClearUserMarks,
    ResetUserTable,
    ChangePassword,
    SetClock,
    // The backup before a write, and the reads of the module's data it needs first.
    BackUp,
    BackupReadSettings,
    BackupReadSchedule,
    BackupReadUsers,
    Count
};

// Where the operation stands: the step, and whether its job has been offered (its callbacks move on) or
// the step waits to be started on the business manager's next pass.
struct TStepState {
    TStep Step = TStep::None;
    bool Running = false;

    bool operator==(const TStepState&) const = default;
};

// One row of the step table: what starting the step does (it posts the step's job, or moves on at once)
// and the step that usually follows its success (None: the operation is done). A step whose follower
// depends on the data names it itself.
struct TStepEntry {
    TStep Step = TStep::None;
    std::function<void()> Start;
    TStep Follows = TStep::None;
};

// What an operation is, for its outcome.
struct TOperationRecord {
    TOperationKind Kind = okNone;
    TDataType DataType = dtNone;
    TOperationDirection Direction = odfNone;
};

// A write of the module's data (settings or users): its failure leaves them unknown, and it may be backed
// up first.
inline bool IsDataWrite(TOperationKind _Kind) {
    return _Kind == okWrite || _Kind == okClearUsers || _Kind == okReplaceUsers;
}
