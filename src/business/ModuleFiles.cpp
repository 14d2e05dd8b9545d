#include "business/ModuleFiles.h"

#include "storage/CsvUsers.h"
#include "storage/EventGrid.h"
#include "storage/EventWorkbook.h"
#include "storage/ImportRow.h"
#include "storage/PhoneData.h"
#include "storage/TextFile.h"
#include "storage/Users.h"

#include <algorithm>

namespace {

std::vector<TImportRow> RowsOfUsers(const TUsers& _Users) {
    std::vector<TImportRow> rows;
    for (const std::string& name : _Users.Valids()) {
        TUserData user;
        _Users.Get(name, user);
        rows.push_back({user.PhoneNumber, user.Name, user.Recorder, user.Master, user.AllTime,
                        user.Out1 && user.Out2 ? 2
                        : user.Out2            ? 1
                                               : 0});
    }
    return rows;
}

TFileReport ReadRows(const std::string& _FileName, std::vector<TImportRow>& _Rows) {
    if (HasExtension(_FileName, ".CSV")) {
        return LoadCsvUsers(_FileName, _Rows);
    }
    if (HasExtension(_FileName, ".BPD")) {
        return LoadPhoneData(_FileName, _Rows);
    }
    TUsers users;
    TFileReport report = users.Load(_FileName);
    _Rows = RowsOfUsers(users);
    return report;
}

} // namespace

TSettingsFileKind SettingsFileKind(const std::string& _FileName) {
    return HasExtension(_FileName, ".TVD") ? sfkTovik : sfkSettings;
}

TFileReport ReadUsersFile(const std::string& _FileName, std::vector<TUserData>& _Users) {
    std::vector<TImportRow> rows;
    TFileReport report = ReadRows(_FileName, rows);
    for (const TImportRow& row : rows) {
        if (row.Name.empty()) {
            continue;
        }
        const int gate = std::clamp(row.GateOpt.value_or(0), 0, 2);
        TUserData user;
        user.Name = row.Name;
        user.PhoneNumber = row.PhoneNumber;
        user.Recorder =
            row.Recorder.empty() || row.Recorder == OlderProgramRecorder ? ProgramRecorder : row.Recorder;
        user.Master = row.Master;
        user.AllTime = row.AllTime;
        user.Out1 = gate != 1;
        user.Out2 = gate != 0;
        user.Operation = oAdd;
        _Users.push_back(std::move(user));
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
