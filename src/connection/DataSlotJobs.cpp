// The handlers of the data slot's job kinds: one protocol line per item, with the outcome, progress and
// failure reports of each kind.
#include "common/CRC.h"
#include "common/Logger.h"
#include "common/MD5.h"
#include "connection/ConnectionManager.h"
#include "connection/DataSlot.h"

#include <charconv>
#include <cstdio>
#include <exception>

namespace {

constexpr const char* LineEnd = "\r\n";
constexpr char ItemSeparator = '\r';
constexpr char FieldSeparator = '\x03';

std::vector<std::string> SplitAt(const std::string& _Text, char _Separator) {
    std::vector<std::string> pieces;
    if (_Text.empty()) {
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t end; (end = _Text.find(_Separator, start)) != std::string::npos; start = end + 1) {
        pieces.push_back(_Text.substr(start, end - start));
    }
    pieces.push_back(_Text.substr(start));
    return pieces;
}

std::string Field(const std::vector<std::string>& _Fields, std::size_t _Index) {
    return _Index < _Fields.size() ? _Fields[_Index] : std::string();
}

bool ParseNumber(std::string_view _Text, int& _Value) {
    while (!_Text.empty() && (_Text.front() == ' ' || _Text.front() == '\r')) {
        _Text.remove_prefix(1);
    }
    while (!_Text.empty() && (_Text.back() == ' ' || _Text.back() == '\r')) {
        _Text.remove_suffix(1);
    }
    const auto [next, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), _Value);
    return error == std::errc() && next == _Text.data() + _Text.size() && !_Text.empty();
}

// The number after the first "=" of an item such as __ROWCNT=5.
bool NumberAfterEquals(const std::string& _Item, int& _Value) {
    const auto equals = _Item.find('=');
    return equals != std::string::npos && ParseNumber(std::string_view(_Item).substr(equals + 1), _Value);
}

std::string ReplaceDoubleCRs(const std::string& _Text) {
    std::string result;
    result.reserve(_Text.size());
    for (std::size_t i = 0; i < _Text.size(); ++i) {
        result += _Text[i];
        if (_Text[i] == '\r' && i + 1 < _Text.size() && _Text[i + 1] == '\r') {
            ++i;
        }
    }
    return result;
}

std::string Hex(unsigned _Value, int _Digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", _Digits, _Value);
    return text;
}

void LogErrorCode(const char* _Sender, int _Code) {
    AppLog(ltError, _Sender, "Error code = " + std::to_string(_Code));
}

} // namespace

void TDataSlot::ReadModuleProperties(const TJob& _Job) {
    const auto items = SplitAt(_Job.Todo, ItemSeparator);
    const bool show = !_Job.SilentMode;
    if (!items.empty()) {
        InitProgressbar(show, 0, static_cast<int>(items.size()));
    }
    std::string result;
    bool succeeded = true;
    int code = 0;
    for (std::size_t i = 0; i < items.size() && succeeded && !m_Cancel; ++i) {
        std::string answer;
        succeeded = Request(_Job, "PROP => " + items[i] + LineEnd, true, _Job.Recursion, answer, code, true);
        if (succeeded) {
            result += (i > 0 ? "\r" : "") + answer;
            RefreshProgressbar(show, static_cast<int>(i));
        }
    }
    HideProgressbar();
    if (!succeeded && !m_Cancel) {
        LogErrorCode("ReadModuleProperties (DataSlot)", code);
    }
    Complete(_Job, {succeeded, "ReadFailure", true, result});
}

void TDataSlot::WriteModuleProperties(const TJob& _Job) {
    const auto items = SplitAt(_Job.Todo, ItemSeparator);
    const bool show = !_Job.SilentMode;
    if (!items.empty()) {
        InitProgressbar(show, 0, static_cast<int>(items.size()));
    }
    bool succeeded = true;
    int code = 0;
    for (std::size_t i = 0; i < items.size() && succeeded && !m_Cancel; ++i) {
        std::string answer;
        succeeded = Request(_Job, "PROP => " + items[i] + LineEnd, true, _Job.Recursion, answer, code);
        if (succeeded) {
            RefreshProgressbar(show, static_cast<int>(i + 1));
        }
    }
    HideProgressbar();
    if (!succeeded && !m_Cancel) {
        LogErrorCode("WriteModuleProperties (DataSlot)", code);
    }
    Complete(_Job, {succeeded, "WritingFailure", true, {}});
}

bool TDataSlot::GetRecordCount(const std::string& _Table, const std::string& _Filter, int& _Used,
                               int& _Capacity, std::string& _Problem) {
    _Used = 0;
    _Capacity = 0;
    std::string answer;
    int code = 0;
    if (!Run(_Table + "::" + _Filter + "::[*]::__ROWCNT?,__ROWMAX?\n", true, 2, answer, code)) {
        LogErrorCode("GetRecordCount (DataSlot)", code);
        return false;
    }
    const auto items = SplitAt(answer, ',');
    if (items.empty() || !NumberAfterEquals(items[0], _Used) ||
        (items.size() == 2 && !NumberAfterEquals(items[1], _Capacity))) {
        _Problem = "The record count cannot be read from the answer: " + answer;
        AppLog(ltError, "GetRecordCount (DataSlot)", _Problem);
        return false;
    }
    return true;
}

void TDataSlot::SelectRecords(const TJob& _Job) {
    const bool show = !_Job.SilentMode;
    InitProgressbar(show, 0, 0);
    int used = 0;
    int capacity = 0;
    std::string problem;
    bool succeeded = GetRecordCount(_Job.Table, _Job.Filter, used, capacity, problem);
    int lastCode = 0;
    std::string result;
    if (succeeded && used > 0 && !m_Cancel) {
        InitProgressbar(show, 0, used);
        const int pageSize = Traits().PageSize;
        int first = 0;
        int received = 0;
        while (received < used && !m_Cancel && succeeded) {
            std::string answer;
            int code = 0;
            const std::string line = _Job.Table + "::" + _Job.Filter + "::[+" + std::to_string(first) + "," +
                                     std::to_string(pageSize) + "]::{<__INDEXL()?><()?>}" + LineEnd;
            succeeded = Request(_Job, line, true, _Job.Recursion, answer, code);
            if (!succeeded) {
                lastCode = code;
                break;
            }
            const auto pieces = SplitAt(ReplaceDoubleCRs(answer), '\r');
            const int rows = pieces.empty() ? 0 : static_cast<int>(pieces.size()) - 1;
            result += answer;
            if (rows == 0) {
                AppLog(ltWarning, "SelectRecords (DataSlot)",
                       "The module gave no more rows: " + std::to_string(received) + " of " +
                           std::to_string(used));
                break;
            }
            received += rows;
            const std::string& last = pieces[rows - 1];
            const auto open = last.find('<');
            const auto close = last.find('>');
            int index = 0;
            if (open == std::string::npos || close == std::string::npos || close < open ||
                !ParseNumber(std::string_view(last).substr(open + 1, close - open - 1), index)) {
                problem = "The row index cannot be read from the answer: " + last;
                AppLog(ltError, "SelectRecords (DataSlot)", problem);
                succeeded = false;
                break;
            }
            first = index + 1;
            RefreshProgressbar(show, received);
        }
    }
    RefreshProgressbar(show, used);
    HideProgressbar();
    if (!succeeded && !m_Cancel && problem.empty()) {
        LogErrorCode("SelectRecords (DataSlot)", lastCode);
    }
    Complete(_Job, {succeeded, "SelectFailure", false, result});
}

bool TDataSlot::TableRequest(const std::string& _Line, const char* _Sender) {
    std::string answer;
    int code = 0;
    const bool succeeded = Run(_Line, false, 2, answer, code);
    if (!succeeded) {
        LogErrorCode(_Sender, code);
    }
    return succeeded;
}

bool TDataSlot::ResetTable(const std::string& _Table) {
    return TableRequest(_Table + "::RESET" + LineEnd, "ResetTable (DataSlot)");
}

bool TDataSlot::DeleteRecord(const std::string& _Table, const std::string& _Filter) {
    return TableRequest(_Table + "::" + _Filter + "::[*]::{<DEL>}" + LineEnd, "DeleteRecord (DataSlot)");
}

bool TDataSlot::AddRecord(const std::string& _Table, const std::string& _Record) {
    return TableRequest(_Table + "::ADD::" + _Record + LineEnd, "AddRecord (DataSlot)");
}

bool TDataSlot::ModifyRecord(const std::string& _Table, const std::string& _Filter,
                             const std::string& _Record) {
    return TableRequest(_Table + "::" + _Filter + "::[*]::{" + _Record + "}" + LineEnd,
                        "ModifyRecord (DataSlot)");
}

namespace {

struct TRowJobTexts {
    const char* FailureKey;
    const char* Sender;
    const char* FailureText;
};

TRowJobTexts TextsOf(TJobType _JobType) {
    switch (_JobType) {
    case jtAdd:
        return {"AddFailure", "AddRecord (DataSlot)", "Add record failed."};
    case jtModify:
        return {"ModifyFailure", "ModifyRecord (DataSlot)", "Modify record failed."};
    case jtDelete:
        return {"DeleteFailure", "DeleteRecord (DataSlot)", "Delete failed."};
    default:
        return {"ResetFailure", "ResetTable (DataSlot)", "Reset failed."};
    }
}

} // namespace

bool TDataSlot::RowRequest(const TJob& _Job) {
    switch (_Job.JobType) {
    case jtAdd:
        return AddRecord(_Job.Table, _Job.Todo);
    case jtModify:
        return ModifyRecord(_Job.Table, _Job.Filter, _Job.Todo);
    case jtDelete:
        return DeleteRecord(_Job.Table, _Job.Filter);
    default:
        if (!ResetTable(_Job.Table)) {
            return false;
        }
        if (!_Job.Todo.empty()) {
            AddRecord(_Job.Table, _Job.Todo); // the emptying decides the outcome
        }
        return true;
    }
}

void TDataSlot::SingleRowJob(const TJob& _Job) {
    const bool show = !_Job.SilentMode;
    InitProgressbar(show || _Job.JobType == jtReset, 0, 1);
    bool succeeded = false;
    for (;;) {
        succeeded = RowRequest(_Job);
        const bool paused = !_Job.NoWaitJob && m_WaitingRequest && !m_Cancel;
        Waiting(_Job);
        if (succeeded || !paused) {
            break;
        }
    }
    RefreshProgressbar(show, 1);
    HideProgressbar();
    const TRowJobTexts texts = TextsOf(_Job.JobType);
    if (!succeeded && !m_Cancel) {
        AppLog(ltError, texts.Sender, texts.FailureText);
    }
    Complete(_Job, {succeeded, texts.FailureKey, false, {}});
}

void TDataSlot::DoMultiTodos(const TJob& _Job) {
    const auto items = SplitAt(_Job.Todo, ItemSeparator);
    const bool show = !_Job.SilentMode;
    if (!items.empty()) {
        InitProgressbar(show, 0, static_cast<int>(items.size()));
    }
    bool succeeded = true;
    std::size_t i = 0;
    while (i < items.size() && succeeded && !m_Cancel) {
        const auto fields = SplitAt(items[i], FieldSeparator);
        const std::string kind = Field(fields, 0);
        if (kind == "ADD") {
            succeeded = AddRecord(_Job.Table, Field(fields, 1));
        } else if (kind == "MOD") {
            succeeded = ModifyRecord(_Job.Table, Field(fields, 1), Field(fields, 2));
        } else if (kind == "DEL") {
            succeeded = DeleteRecord(_Job.Table, Field(fields, 1));
        }
        const bool paused = !_Job.NoWaitJob && m_WaitingRequest && !m_Cancel;
        Waiting(_Job);
        if (!succeeded && paused) {
            succeeded = true; // asked again after the pause
            continue;
        }
        if (succeeded) {
            RefreshProgressbar(show, static_cast<int>(i));
            ++i;
        }
    }
    HideProgressbar();
    if (!succeeded && !m_Cancel) {
        LogErrorCode("DoMultiTodos (DataSlot)", 0);
    }
    // The items before a failed one have taken effect in the module; the requester learns how many.
    Complete(_Job, {succeeded, "ModifyFailure", false, std::to_string(i)});
}

void TDataSlot::ChangePasswords(const TJob& _Job) {
    const auto items = SplitAt(_Job.Todo, ItemSeparator);
    const std::string userName = Field(items, 0);
    const auto addLine = [](const std::string& _AppId) {
        return std::string("APPIDS::ADD::<uname=REMOTER><appid=") + _AppId +
               "><hwname=xxx><ring=0><pushe=0><pushd=0>" + LineEnd;
    };
    std::string answer;
    int code = 0;
    const bool deleted = Request(_Job, std::string("APPIDS::<uname=REMOTER>::[*]::{<DEL>}") + LineEnd, true,
                                 _Job.Recursion, answer, code);
    bool succeeded = deleted && !m_Cancel &&
                     Request(_Job, addLine(HashPassword(userName + ":" + Field(items, 2), true)), true,
                             _Job.Recursion, answer, code);
    if (deleted && !succeeded) {
        AppLog(ltError, "ChangePasswords (DataSlot)",
               "The new identifier was not added (error code " + std::to_string(code) +
                   "); putting the old one back..");
        const bool restored = Request(_Job, addLine(HashPassword(userName + ":" + Field(items, 1), true)),
                                      true, _Job.Recursion, answer, code);
        AppLog(restored ? ltInfo : ltError, "ChangePasswords (DataSlot)",
               restored ? "The old identifier is back." : "The old identifier could not be put back.");
    }
    Complete(_Job,
             {succeeded, nullptr, false, succeeded ? "CHANGE_PASSWORD_SUCCESS" : "CHANGE_PASSWORD_FAILED"});
}

void TDataSlot::ManageSehma(const TJob& _Job) {
    const bool show = !_Job.SilentMode;
    InitProgressbar(show, 0, 1);
    const bool succeeded = ModifyRecord(_Job.Table, _Job.Filter, _Job.Todo);
    Waiting(_Job);
    RefreshProgressbar(show, 1);
    HideProgressbar();
    Complete(_Job, {succeeded, nullptr, false, {}}, true);
}

void TDataSlot::FirmwareUpload(const TJob& _Job) {
    const char* sender = "FirmwareUpload (DataSlot)";
    const bool show = !_Job.SilentMode;
    const std::string& image = _Job.Todo;
    const std::size_t frameSize = Traits().FirmwareFrameSize;
    InitProgressbar(show, 0, static_cast<int>(image.size()));
    AppLog(ltDebug, sender, "Upload new firmware..");
    bool succeeded = true;
    int code = 0;
    const auto send = [&](const std::string& _Line, bool _HasTimeOut) {
        AppLog(ltDebug, sender, _Line);
        std::string answer;
        return Request(_Job, _Line + LineEnd, _HasTimeOut, _Job.Recursion, answer, code);
    };
    for (std::size_t position = 0; position < image.size() && succeeded && !m_Cancel; position += frameSize) {
        std::string line;
        try {
            const std::string frame = image.substr(position, frameSize);
            line = "PROP => FLASH:WR=" + Hex(static_cast<unsigned>(position / 2), 8) + "|" + frame + "|" +
                   Hex(GetCRC16(frame, citBytes), 4);
            succeeded = send(line, true);
        } catch (const std::exception& error) {
            AppLog(ltError, sender, "(" + line + ") -> " + error.what());
            succeeded = false;
        }
        if (succeeded) {
            RefreshProgressbar(show, static_cast<int>(position));
        }
    }
    if (succeeded && !m_Cancel) {
        AppLog(ltDebug, sender, "Send size..");
        succeeded = send("PROP => FLASH:FWSIZ=" + std::to_string(image.size() / 2), true);
    }
    if (succeeded && !m_Cancel) {
        AppLog(ltDebug, sender, "Send CRC..");
        try {
            succeeded = send("PROP => FLASH:FWCRC=" + std::to_string(GetCRC16(image, citBinary)), false);
        } catch (const std::exception& error) {
            AppLog(ltError, sender, std::string("(FLASH:FWCRC) -> ") + error.what());
            succeeded = false;
        }
    }
    AppLog(ltDebug, sender, succeeded && !m_Cancel ? "Success." : "Failed.");
    HideProgressbar();
    if (!succeeded && !m_Cancel) {
        LogErrorCode(sender, code);
        if (show) {
            ShowMessageDlg(mtError, "WritingFailure");
        }
    }
    ClearJob(_Job);
}

void TDataSlot::GetStatusJob(const TJob& _Job) {
    const bool show = !_Job.SilentMode;
    InitProgressbar(show, 0, 1);
    std::string answer;
    int code = 0;
    const bool succeeded =
        Request(_Job, "PROP => " + _Job.Todo + LineEnd, true, _Job.Recursion, answer, code);
    RefreshProgressbar(show, 1);
    HideProgressbar();
    if (!succeeded && !m_Cancel) {
        LogErrorCode("GetStatus (DataSlot)", code);
    }
    Complete(_Job, {succeeded, "ReadFailure", true, answer});
}
