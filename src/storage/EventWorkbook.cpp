/*
 * Exports a grid of cell texts to an Excel workbook. The target name is first reserved through a
 * temporary file, the xlsx library then writes to that reserved path, and the result is moved into
 * place once both the cells and the closing of the workbook have succeeded. Each failure ends in a
 * failed report that is also logged.
 */
#include "storage/EventWorkbook.h"

#include "common/AnsiText.h"
#include "common/Logger.h"
#include "storage/StorageText.h"
#include "storage/TemporaryFile.h"

#include <xlsxwriter.h>

namespace {

constexpr std::string_view Sender = "ExportExcel (Storage.Events)";

// Excel breaks a cell's lines at LF alone.
std::string CellText(const std::string& _Text) {
    const std::string valid = ValidUtf8(_Text);
    std::string text;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // Drops a CR only when an LF follows, so "a\r\nb" becomes "a\nb" while a lone CR stays.
        // The size test comes first so that a CR at the very end is kept without looking past it.
        if (valid[i] != '\r' || i + 1 == valid.size() || valid[i + 1] != '\n') {
            text += valid[i];
        }
    }
    return text;
}

lxw_error WriteCells(lxw_workbook* _Workbook, const TGridCells& _Cells) {
    lxw_worksheet* sheet = workbook_add_worksheet(_Workbook, nullptr);
    lxw_format* wrapped = workbook_add_format(_Workbook);
    if (!sheet || !wrapped) {
        return LXW_ERROR_MEMORY_MALLOC_FAILED;
    }
    format_set_text_wrap(wrapped);
    for (std::size_t row = 0; row < _Cells.size(); ++row) {
        for (std::size_t column = 0; column < _Cells[row].size(); ++column) {
            const std::string text = CellText(_Cells[row][column]);
            if (text.empty()) {
                continue;
            }
            const bool multiLine = text.find_first_of("\r\n") != std::string::npos;
            // The wrap format is needed for Excel to show the line breaks inside a cell;
            // single-line cells go without a format.
            const lxw_error error =
                worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                       text.c_str(), multiLine ? wrapped : nullptr);
            if (error != LXW_NO_ERROR) {
                return error;
            }
        }
    }
    return LXW_NO_ERROR;
}

} // namespace

TFileReport SaveEventWorkbook(const std::string& _FileName, const TGridCells& _Cells) {
    TTemporaryFile file(_FileName);
    TTextMessage error;
    if (!file.Create(error)) {
        return FailedReport(Sender, error);
    }
    // The workbook writer opens the reserved name itself.
    file.Close();
    lxw_workbook* workbook = workbook_new(file.Path().string().c_str());
    if (!workbook) {
        return FailedReport(Sender, StorageMessage(stFileWorkbookCreate, {_FileName}));
    }
    const lxw_error written = WriteCells(workbook, _Cells);
    // Closing writes the file out and frees the workbook with its sheets and formats, so it must
    // run even when a cell failed. The cell error, being the earlier one, is then reported first.
    const lxw_error closed = workbook_close(workbook);
    const lxw_error outcome = written != LXW_NO_ERROR ? written : closed;
    if (outcome != LXW_NO_ERROR) {
        return FailedReport(Sender, StorageMessage(stFileWorkbookWrite, {_FileName, lxw_strerror(outcome)}));
    }
    if (!file.MoveIntoPlace(error)) {
        return FailedReport(Sender, error);
    }
    AppLog(ltInfo, Sender, "Event log exported to " + _FileName + ".");
    return {};
}
