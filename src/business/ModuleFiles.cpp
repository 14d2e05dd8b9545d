/*
 * Chooses by file extension how users are read and events are saved, and leaves the parsing and
 * writing to the storage functions. ReadUsersFile has the matching loader fill import rows, then
 * turns each row that isn't empty into a user ready to be added. ExportEvents lays the events out
 * in one grid first, so the three formats get the same cells. No state is kept between calls, and
 * the storage function's report is handed back as it came.
 */
#include "business/ModuleFiles.h"

#include "storage/CsvUsers.h"
#include "storage/EventGrid.h"
#include "storage/EventWorkbook.h"
#include "storage/ImportRow.h"
#include "storage/PhoneData.h"
#include "storage/TextFile.h"
#include "storage/Users.h"

TSettingsFileKind SettingsFileKind(const std::string& _FileName) {
    return HasExtension(_FileName, ".TVD") ? sfkTovik : sfkSettings;
}

TUsersFileKind UsersFileKind(const std::string& _FileName) {
    if (HasExtension(_FileName, ".CSV")) {
        return ufkCsv;
    }
    if (HasExtension(_FileName, ".BPD")) {
        return ufkPhoneData;
    }
    return ufkUsers;
}

std::string FileRecorder(const std::string& _Recorder) {
    return _Recorder.empty() || _Recorder.starts_with(OlderProgramRecorder) ? std::string(ProgramRecorder)
                                                                            : _Recorder;
}

TFileReport ReadUsersFile(const std::string& _FileName, std::vector<TFileUser>& _Users) {
    std::vector<TImportRow> rows;
    const TUsersFileKind kind = UsersFileKind(_FileName);
    const TFileReport report = kind == ufkCsv         ? LoadCsvUsers(_FileName, rows)
                               : kind == ufkPhoneData ? LoadPhoneData(_FileName, rows)
                                                      : LoadUsersFileRows(_FileName, rows);
    const char* place = kind == ufkPhoneData ? "TXT_USERS_RECORD" : "TXT_USERS_LINE";
    // A users file's lines are the rows one after another; the other kinds fill the row of their position.
    const bool positional = kind == ufkCsv || kind == ufkPhoneData;
    // The report is not looked at here: whatever rows the loader left are appended, so the caller
    // must check it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TUserData& user = rows[i].User;
        if (user.Name.empty() && user.PhoneNumber.empty()) {
            continue;
        }
        if (user.Gate == gNone) {
            user.Gate = gA;
        }
        user.Recorder = FileRecorder(user.Recorder);
        user.Operation = oAdd;
        user.ExistsInModule = false;
        // With records 0 and 2 filled and 1 empty, a CSV file gives page rows 0 and 2, a users
        // file 0 and 1 if _Users came empty.
        const std::size_t pageRow = positional ? i : _Users.size();
        _Users.push_back({std::move(user), {place, {std::to_string(rows[i].Line)}}, pageRow});
    }
    return report;
}

TFileReport ExportEvents(const std::string& _FileName, const std::vector<TEvent>& _Events,
                         const std::array<std::string, 4>& _Titles) {
    const TGridCells cells = EventGrid(_Events, _Titles);
    if (HasExtension(_FileName, ".XLSX")) {
        return SaveEventWorkbook(_FileName, cells);
    }
    if (HasExtension(_FileName, ".TXT")) {
        return SaveEventText(_FileName, cells);
    }
    return SaveEventCsv(_FileName, cells);
}
