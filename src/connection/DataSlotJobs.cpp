// The handlers of the data slot's job kinds: one protocol line per item, with the outcome, progress and
// failure reports of each kind.
#include "common/CRC.h"
#include "common/Logger.h"
#include "common/MD5.h"
#include "connection/DataSlot.h"
#include "connection/ModuleRequests.h"
#include "connection/TrafficLog.h"

#include <exception>

namespace {

void LogErrorCode(const char* _Sender, int _Code) {
    AppLog(ltError, _Sender, "Error code = " + std::to_string(_Code));
}

} // namespace

void TDataSlot::ReadModuleProperties(TRunContext& _Context) {
    PropertyJob(_Context, true);
}

void TDataSlot::WriteModuleProperties(TRunContext& _Context) {
    PropertyJob(_Context, false);
}

// One property line per item, until one fails or the job is stopped. A read collects the answers, one
// per line, as the job's result, and refuses to go on while it gives way to a direct job; its progress
// shows the items done before the last, a write's the items done.
void TDataSlot::PropertyJob(TRunContext& _Context, bool _Read) {
    const TJob& job = _Context.Job;
    const auto items = SplitItems(job.Todo, ItemSeparator);
    const bool show = !job.SilentMode;
    if (!items.empty()) {
        InitProgressbar(show, 0, static_cast<int>(items.size()));
    }
    bool succeeded = true;
    int code = 0;
    for (std::size_t i = 0; i < items.size() && succeeded && !Stopped(_Context); ++i) {
        std::string answer;
        succeeded = Request(_Context, PropertyLine(items[i]), true, job.Recursion, answer, code, _Read);
        if (!succeeded) {
            break;
        }
        if (_Read) {
            _Context.Result += (i > 0 ? "\r" : "") + answer;
        }
        RefreshProgressbar(show, static_cast<int>(_Read ? i : i + 1));
    }
    HideProgressbar();
    if (!succeeded && !Stopped(_Context)) {
        LogErrorCode(_Read ? "ReadModuleProperties (DataSlot)" : "WriteModuleProperties (DataSlot)", code);
    }
    Complete(_Context, succeeded);
}

// Leaves two kinds of failure apart for SelectRecords: false with an empty _Count.Problem means
// that the request itself failed, false with a filled one that an answer came but could not be
// parsed. Both are logged here.
bool TDataSlot::GetRecordCount(TRunContext& _Context, const std::string& _Table, const std::string& _Filter,
                               TRecordCount& _Count) {
    const char* sender = "GetRecordCount (DataSlot)";
    // Cleared first, so that a failed request cannot leave the caller with an older count or
    // problem text.
    _Count = TRecordCount();
    std::string answer;
    int code = 0;
    if (!Run(_Context, RecordCountLine(_Table, _Filter), true, 2, answer, code)) {
        LogErrorCode(sender, code);
        return false;
    }
    _Count = ParseRecordCount(answer);
    if (!_Count.Problem.empty()) {
        AppLog(ltError, sender, _Count.Problem);
        return false;
    }
    return true;
}

// Asks for the number of used rows, then fetches pages until that many rows have arrived. The raw
// page texts are appended to the result one after the other; parsing serves the paging and the
// checks alone.
void TDataSlot::SelectRecords(TRunContext& _Context) {
    const char* sender = "SelectRecords (DataSlot)";
    const TJob& job = _Context.Job;
    const bool show = !job.SilentMode;
    // The total is not known before the count arrives, so the bar starts with an empty range and
    // is set up again below.
    InitProgressbar(show, 0, 0);
    TRecordCount count;
    bool succeeded = GetRecordCount(_Context, job.Table, job.Filter, count);
    bool unreadable = !count.Problem.empty();
    int lastCode = 0;
    if (succeeded && count.Used > 0 && !Stopped(_Context)) {
        InitProgressbar(show, 0, count.Used);
        const int pageSize = Traits().PageSize;
        // Two counters are needed because row indexes may have gaps: first is the index at which
        // the next page starts, received the number of rows so far. If 100 rows arrive and the
        // last has index 120, received becomes 100 but first becomes 121.
        int first = 0;
        int received = 0;
        while (received < count.Used && !Stopped(_Context)) {
            std::string answer;
            int code = 0;
            if (!Request(_Context, SelectPageLine(job.Table, job.Filter, first, pageSize), true,
                         job.Recursion, answer, code)) {
                succeeded = false;
                lastCode = code;
                break;
            }
            // Appended before the page is checked, so the result also holds the text of a page
            // whose row index turns out to be unreadable.
            _Context.Result += answer;
            const TSelectPage page = ParseSelectPage(answer);
            // Without this exit the loop would ask for the same page for ever, since neither
            // counter would move. Rows may be gone since the count was taken, so the job still
            // succeeds with what it has.
            if (page.Rows == 0) {
                AppLog(ltWarning, sender,
                       "The module gave no more rows: " + std::to_string(received) + " of " +
                           std::to_string(count.Used));
                break;
            }
            received += page.Rows;
            // Without a readable last index there is no start for the next page, so the job ends
            // as failed here.
            if (!page.Problem.empty()) {
                AppLog(ltError, sender, page.Problem);
                unreadable = true;
                succeeded = false;
                break;
            }
            first = page.NextIndex;
            RefreshProgressbar(show, received);
        }
    }
    RefreshProgressbar(show, count.Used);
    HideProgressbar();
    // An unreadable answer has already been logged with its own text and has no error code to add.
    if (!succeeded && !Stopped(_Context) && !unreadable) {
        LogErrorCode(sender, lastCode);
    }
    Complete(_Context, succeeded);
}

// Common path of the four table changes below: sends the line through Run with a fixed 2 where the
// property jobs pass job.Recursion, drops the answer and logs a failure's code under the caller's
// name. Callers therefore need not log the code again.
bool TDataSlot::TableRequest(TRunContext& _Context, const std::string& _Line, const char* _Sender) {
    std::string answer;
    int code = 0;
    const bool succeeded = Run(_Context, _Line, false, 2, answer, code);
    if (!succeeded) {
        LogErrorCode(_Sender, code);
    }
    return succeeded;
}

bool TDataSlot::ResetTable(TRunContext& _Context, const std::string& _Table) {
    return TableRequest(_Context, ResetLine(_Table), "ResetTable (DataSlot)");
}

bool TDataSlot::DeleteRecord(TRunContext& _Context, const std::string& _Table, const std::string& _Filter) {
    return TableRequest(_Context, DeleteLine(_Table, _Filter), "DeleteRecord (DataSlot)");
}

bool TDataSlot::AddRecord(TRunContext& _Context, const std::string& _Table, const std::string& _Record) {
    return TableRequest(_Context, AddLine(_Table, _Record), "AddRecord (DataSlot)");
}

bool TDataSlot::ModifyRecord(TRunContext& _Context, const std::string& _Table, const std::string& _Filter,
                             const std::string& _Record) {
    return TableRequest(_Context, ModifyLine(_Table, _Filter, _Record), "ModifyRecord (DataSlot)");
}

namespace {

struct TRowJobTexts {
    const char* Sender;
    const char* FailureText;
};

// Gives the sender and text for SingleRowJob's closing error. The default branch stands for the
// reset, in step with the default branch of RowRequest; a new row job kind needs a case in both.
TRowJobTexts TextsOf(TJobType _JobType) {
    switch (_JobType) {
    case jtAdd:
        return {"AddRecord (DataSlot)", "Add record failed."};
    case jtModify:
        return {"ModifyRecord (DataSlot)", "Modify record failed."};
    case jtDelete:
        return {"DeleteRecord (DataSlot)", "Delete failed."};
    default:
        return {"ResetTable (DataSlot)", "Reset failed."};
    }
}

} // namespace

// Makes one attempt at the job's row change, choosing the request by job type. SingleRowJob may
// call it again after a pause, so what it returns decides whether the change is sent a second
// time.
bool TDataSlot::RowRequest(TRunContext& _Context) {
    const TJob& job = _Context.Job;
    switch (job.JobType) {
    case jtAdd:
        return AddRecord(_Context, job.Table, job.Todo);
    case jtModify:
        return ModifyRecord(_Context, job.Table, job.Filter, job.Todo);
    case jtDelete:
        return DeleteRecord(_Context, job.Table, job.Filter);
    default:
        // The reset must come first, as it would otherwise remove the row being added. A failed
        // add is logged by TableRequest but still returns true, so SingleRowJob does not repeat
        // the reset on its account.
        if (!ResetTable(_Context, job.Table)) {
            return false;
        }
        if (!job.Todo.empty()) {
            AddRecord(_Context, job.Table, job.Todo); // the emptying decides the outcome
        }
        return true;
    }
}

// Runs one add, modify, delete or reset, and repeats it as long as it fails while the slot is
// paused. A failure outside a pause is final.
void TDataSlot::SingleRowJob(TRunContext& _Context) {
    const TJob& job = _Context.Job;
    const bool show = !job.SilentMode;
    // A reset asks for the progress bar even when the job is silent.
    InitProgressbar(show || job.JobType == jtReset, 0, 1);
    bool succeeded = false;
    for (;;) {
        succeeded = RowRequest(_Context);
        // Read before Waiting, because the pause may be over once that returns and the failure
        // would then look like a real one.
        const bool paused = Paused(_Context);
        Waiting(_Context);
        if (succeeded || !paused) {
            break;
        }
    }
    RefreshProgressbar(show, 1);
    HideProgressbar();
    const TRowJobTexts texts = TextsOf(job.JobType);
    if (!succeeded && !Stopped(_Context)) {
        AppLog(ltError, texts.Sender, texts.FailureText);
    }
    Complete(_Context, succeeded);
}

// Sends one batch item against the job's table. An item of unknown kind sends nothing and returns
// true, so DoMultiTodos moves past it and counts it as done.
bool TDataSlot::BatchRequest(TRunContext& _Context, const TBatchItem& _Item) {
    const std::string& table = _Context.Job.Table;
    switch (_Item.Kind) {
    case bkAdd:
        return AddRecord(_Context, table, _Item.Record);
    case bkModify:
        return ModifyRecord(_Context, table, _Item.Filter, _Item.Record);
    case bkDelete:
        return DeleteRecord(_Context, table, _Item.Filter);
    case bkUnknown:
        break;
    }
    return true;
}

// Works through a batch in order and keeps the number of finished items in the result as it goes.
// If the third of five items fails, the result is "2" and the last two are not sent.
void TDataSlot::DoMultiTodos(TRunContext& _Context) {
    const TJob& job = _Context.Job;
    const auto items = SplitItems(job.Todo, ItemSeparator);
    const bool show = !job.SilentMode;
    if (!items.empty()) {
        InitProgressbar(show, 0, static_cast<int>(items.size()));
    }
    // The items before a failed one have taken effect in the module; the requester learns how many.
    _Context.Result = "0";
    bool succeeded = true;
    std::size_t i = 0;
    while (i < items.size() && succeeded && !Stopped(_Context)) {
        succeeded = BatchRequest(_Context, ParseBatchItem(items[i]));
        const bool paused = Paused(_Context);
        Waiting(_Context);
        // The index has not moved, so continue sends the same item again. The flag must be set
        // back to true or the loop condition would end the batch; that condition also checks for a
        // cancel made during the pause.
        if (!succeeded && paused) {
            succeeded = true; // asked again after the pause
            continue;
        }
        if (succeeded) {
            RefreshProgressbar(show, static_cast<int>(i));
            // The index advances here and nowhere else, which keeps the result equal to the number
            // of items done.
            _Context.Result = std::to_string(++i);
        }
    }
    HideProgressbar();
    if (!succeeded && !Stopped(_Context)) {
        // The request's real code was logged by TableRequest and is not passed up, hence the 0.
        LogErrorCode("DoMultiTodos (DataSlot)", 0);
    }
    Complete(_Context, succeeded);
}

// Replaces the program's identifier row by deleting it and adding a new one. Item 0 is hashed
// together with a password, item 1 being the old password and item 2 the new one. The old one is
// needed to rebuild the former row if the add does not go through.
void TDataSlot::ChangePasswords(TRunContext& _Context) {
    const TJob& job = _Context.Job;
    const auto items = SplitItems(job.Todo, ItemSeparator);
    // A missing item reads as an empty string instead of running past the end of the list.
    const auto field = [&items](std::size_t _Index) {
        return _Index < items.size() ? items[_Index] : std::string();
    };
    const auto addLine = [&field](const std::string& _Password) {
        return AddLine(AppIdTable, RemoterAppIdRecord(HashPassword(field(0) + ":" + _Password, true)));
    };
    // Stays the result when the delete fails, in which case nothing is added or put back.
    _Context.Result = "CHANGE_PASSWORD_FAILED";
    std::string answer;
    int code = 0;
    const bool deleted =
        Request(_Context, DeleteLine(AppIdTable, RemoterAppIdFilter), true, job.Recursion, answer, code);
    const bool succeeded = deleted && !Stopped(_Context) &&
                           Request(_Context, addLine(field(2)), true, job.Recursion, answer, code);
    // Also entered when the job is cancelled between delete and add, since the row is already gone
    // by then.
    if (deleted && !succeeded) {
        AppLog(ltError, "ChangePasswords (DataSlot)",
               "The new identifier was not added (error code " + std::to_string(code) +
                   "); putting the old one back..");
        // Without its row the module refuses every connection: a cancel does not stop the putting back.
        _Context.Compensating = true;
        const bool restored = Request(_Context, addLine(field(1)), true, job.Recursion, answer, code);
        // Set back at once, so that the exemption from a cancel covers this single request.
        _Context.Compensating = false;
        AppLog(restored ? ltInfo : ltError, "ChangePasswords (DataSlot)",
               restored ? "The old identifier is back." : "The old identifier could not be put back.");
        // The requester tells the user whether the module still lets the program in.
        _Context.Result = restored ? "CHANGE_PASSWORD_REFUSED" : "CHANGE_PASSWORD_ROW_LOST";
    }
    if (succeeded) {
        _Context.Result = "CHANGE_PASSWORD_SUCCESS";
    }
    Complete(_Context, succeeded);
}

void TDataSlot::ManageSchema(TRunContext& _Context) {
    const TJob& job = _Context.Job;
    const bool show = !job.SilentMode;
    InitProgressbar(show, 0, 1);
    const bool succeeded = ModifyRecord(_Context, job.Table, job.Filter, job.Todo);
    Waiting(_Context);
    RefreshProgressbar(show, 1);
    HideProgressbar();
    Complete(_Context, succeeded);
}

// Sends the image frame by frame, then its size, then its checksum, each step requiring the one
// before. The image is text with two digits per byte, so positions and progress count digits. The
// frame size must be even and above zero: the module's offset is half the digit position.
void TDataSlot::FirmwareUpload(TRunContext& _Context) {
    const char* sender = "FirmwareUpload (DataSlot)";
    const TJob& job = _Context.Job;
    const bool show = !job.SilentMode;
    const std::string& image = job.Todo;
    const std::size_t frameSize = Traits().FirmwareFrameSize;
    InitProgressbar(show, 0, static_cast<int>(image.size()));
    AppLog(ltDebug, sender, "Upload new firmware..");
    bool succeeded = true;
    int code = 0;
    const auto send = [&](const std::string& _Expression, bool _HasTimeOut) {
        LogTraffic(sender, [&] { return "PROP => " + _Expression; });
        std::string answer;
        return Request(_Context, PropertyLine(_Expression), _HasTimeOut, job.Recursion, answer, code);
    };
    // The last frame may be shorter, as substr stops at the end. With 1000 digits and a frame size
    // of 400, the frames start at 0, 400 and 800, the last has 200 digits, and the byte offsets
    // sent are 0, 200 and 400.
    for (std::size_t position = 0; position < image.size() && succeeded && !Stopped(_Context);
         position += frameSize) {
        const std::string frame = image.substr(position, frameSize);
        std::string expression;
        // An exception from the checksum becomes a failed job, so that the progress bar is still
        // hidden and Complete still called.
        try {
            expression = FirmwareFrameExpression(position, frame, GetCRC16(frame, citBytes));
        } catch (const std::exception& error) {
            AppLog(ltError, sender, "(FLASH:WR at " + std::to_string(position) + ") -> " + error.what());
            succeeded = false;
            break;
        }
        succeeded = send(expression, true);
        if (succeeded) {
            RefreshProgressbar(show, static_cast<int>(position));
        }
    }
    if (succeeded && !Stopped(_Context)) {
        AppLog(ltDebug, sender, "Send size..");
        succeeded = send(FirmwareSizeExpression(image.size()), true);
    }
    if (succeeded && !Stopped(_Context)) {
        AppLog(ltDebug, sender, "Send CRC..");
        try {
            // Computed over the whole image, not over the frame checksums, and sent as the one
            // request of the upload without a timeout.
            succeeded = send(FirmwareChecksumExpression(GetCRC16(image, citBinary)), false);
        } catch (const std::exception& error) {
            AppLog(ltError, sender, std::string("(FLASH:FWCRC) -> ") + error.what());
            succeeded = false;
        }
    }
    AppLog(ltDebug, sender, succeeded && !Stopped(_Context) ? "Success." : "Failed.");
    HideProgressbar();
    if (!succeeded && !Stopped(_Context)) {
        LogErrorCode(sender, code);
    }
    Complete(_Context, succeeded);
}

void TDataSlot::GetStatusJob(TRunContext& _Context) {
    const TJob& job = _Context.Job;
    const bool show = !job.SilentMode;
    InitProgressbar(show, 0, 1);
    int code = 0;
    const bool succeeded =
        Request(_Context, PropertyLine(job.Todo), true, job.Recursion, _Context.Result, code);
    RefreshProgressbar(show, 1);
    HideProgressbar();
    if (!succeeded && !Stopped(_Context)) {
        LogErrorCode("GetStatus (DataSlot)", code);
    }
    Complete(_Context, succeeded);
}
