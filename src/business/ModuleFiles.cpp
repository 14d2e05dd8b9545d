/*
 * Chooses the reader or writer for a file by its extension and converts between file rows and the
 * program's records. An import goes through one common row type whatever the format, so the rules
 * for gates, recorder and empty rows are applied in a single place. An export builds one grid of
 * cells that each writer then saves in its own format.
 */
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

TFileReport ReadRows(const std::string& _FileName, std::vector<TImportRow>& _Rows) {
    // An extension that is neither of the two named here goes to the program's own users file
    // reader.
    if (HasExtension(_FileName, ".CSV")) {
        return LoadCsvUsers(_FileName, _Rows);
    }
    if (HasExtension(_FileName, ".BPD")) {
        return LoadPhoneData(_FileName, _Rows);
    }
    return LoadUsersFileRows(_FileName, _Rows);
}

} // namespace

TSettingsFileKind SettingsFileKind(const std::string& _FileName) {
    return HasExtension(_FileName, ".TVD") ? sfkTovik : sfkSettings;
}

TFileReport ReadUsersFile(const std::string& _FileName, std::vector<TFileUser>& _Users) {
    std::vector<TImportRow> rows;
    // The report is not examined before the loop: rows delivered with a failed report are
    // converted as well, and the caller decides by the report. New users are appended to what
    // _Users already holds.
    TFileReport report = ReadRows(_FileName, rows);
    const std::string unit = HasExtension(_FileName, ".BPD") ? "record " : "line ";
    for (const TImportRow& row : rows) {
        if (row.Name.empty() && row.PhoneNumber.empty()) {
            continue;
        }
        // No gate counts as 0, and numbers outside the range move to its nearest end. Then 0 opens
        // Out1 only, 1 opens Out2 only and 2 opens both; a 7 in the file becomes 2.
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
        _Users.push_back({std::move(user), unit + std::to_string(row.Line)});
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
    // CSV is the fallback for every other extension, and for none.
    return SaveEventCsv(_FileName, cells);
}
