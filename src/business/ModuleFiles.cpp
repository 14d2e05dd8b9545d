#include "business/ModuleFiles.h"

#include "storage/CsvUsers.h"
#include "storage/EventGrid.h"
#include "storage/EventWorkbook.h"
#include "storage/ImportRow.h"
#include "storage/PhoneData.h"
#include "storage/TextFile.h"
#include "storage/Users.h"

#include <algorithm>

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
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TImportRow& row = rows[i];
        if (row.Name.empty() && row.PhoneNumber.empty()) {
            continue;
        }
        const int gate = std::clamp(row.GateOpt.value_or(0), 0, 2);
        TUserData user;
        user.Name = row.Name;
        user.PhoneNumber = row.PhoneNumber;
        user.Recorder = FileRecorder(row.Recorder);
        user.Master = row.Master;
        user.AllTime = row.AllTime;
        user.Out1 = gate != 1;
        user.Out2 = gate != 0;
        user.Operation = oAdd;
        const std::size_t pageRow = positional ? i : _Users.size();
        _Users.push_back({std::move(user), {place, {std::to_string(row.Line)}}, pageRow});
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
