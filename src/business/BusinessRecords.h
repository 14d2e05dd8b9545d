#pragma once

#include "common/TextMessage.h"
#include "connection/Slot.h"
#include "storage/Property.h"

#include <string>
#include <string_view>
#include <vector>

enum TDataType { dtNone, dtProperties, dtUsers, dtEvents, dtPropertiesDialog };
enum TOperationDirection { odfNone, odRead, odWrite };
enum TOperationStatus { osNone, osSuccess, osFailed, osInProgress };

// What an operation of the business manager does.
enum TOperationKind {
    okNone,
    okRead,         // a read of a data type
    okWrite,        // a write of a data type (the settings with their network group)
    okClearUsers,   // the module's user table emptied but for the program's own row
    okReplaceUsers, // the module's user table emptied, then the given users added
    okChangePassword,
    okQuery,   // one property asked for
    okSetClock // the module's clock set
};

// What a write had done to the module by the time it ended, for a message on a write that ends part-way.
struct TWriteSummary {
    // The module's data saved before the first write step; empty when no backup was made.
    std::string BackupPath;
    // Why the backup could not be made (the operation failed with "BackupFailure" before writing).
    std::vector<TTextMessage> BackupError;
    // Users of the module the users file of the backup cannot hold (a text with ";" or a line break):
    // named so that nobody takes the backup for the whole list. No upload could restore them either.
    std::vector<std::string> BackupLeftOut;
    // The settings steps done in full, in order: "WriteProperties", "WriteSchedule",
    // "WriteNetworkProperties".
    std::vector<std::string> SettingsWritten;
    // The step the write was at when it ended (a progress text); empty after a write that ended well.
    std::string Step;
    bool UserTableEmptied = false;
    // The user batch's items (additions, changes, deletions) and how many of them the module took; when
    // not UserItemsExact (the upload was cancelled), at least that many.
    int UserItems = 0;
    int UserItemsDone = 0;
    bool UserItemsExact = true;
};

// The operation that ended last: what it was and how it ended. FailureKey names the failure (a key of
// the text container or of the data slot's failure keys, or "BackupFailure"); empty on success or
// cancel.
struct TOperationOutcome {
    TOperationKind Kind = okNone;
    TDataType DataType = dtNone;
    TOperationDirection Direction = odfNone;
    TOperationStatus Status = osNone;
    std::string FailureKey;
    TWriteSummary Written;
};

// The progress of the running operation: the job's position and count, and the name of the step.
struct TOperationProgress {
    int Index = 0;
    int Total = 0;
    std::string Text;
};

// A message a job posted for the user.
struct TUserMessage {
    TMessageType Type = mtNone;
    std::string Text;
};

// The program's copy of the module's settings: the 32 properties and the access-period hours.
struct TSettingsSnapshot {
    std::vector<TProperty> Properties;
    std::string ShemaBegin;
    std::string ShemaEnd;

    // The value of a property or of an hour ("SHEMA.BEGIN", "SHEMA.END"); empty for an unknown key.
    std::string Value(std::string_view _Key) const {
        if (_Key == "SHEMA.BEGIN" || _Key == "SHEMA.END") {
            return _Key == "SHEMA.BEGIN" ? ShemaBegin : ShemaEnd;
        }
        for (const TProperty& property : Properties) {
            if (property.Key == _Key) {
                return property.Value;
            }
        }
        return {};
    }
    // Sets the value of a property or of an hour; an unknown key changes nothing.
    void SetValue(std::string_view _Key, const std::string& _Value) {
        if (_Key == "SHEMA.BEGIN" || _Key == "SHEMA.END") {
            (_Key == "SHEMA.BEGIN" ? ShemaBegin : ShemaEnd) = _Value;
        }
        for (TProperty& property : Properties) {
            if (property.Key == _Key) {
                property.Value = _Value;
            }
        }
    }
};

// What a users write would send the module: the names of the users it adds, changes and deletes, each
// in the list's order.
struct TUserChanges {
    std::vector<std::string> Added;
    std::vector<std::string> Changed;
    std::vector<std::string> Deleted;

    bool Empty() const { return Added.empty() && Changed.empty() && Deleted.empty(); }
};
