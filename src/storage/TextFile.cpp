/*
 * Reads files from disk and cuts their text into lines and fields. ReadTextFile builds on
 * ReadFileStart, which first lets IsRegularFile refuse whatever is not a regular file, and each
 * passes the error message up unchanged. The cutting functions return views into the caller's
 * text, which must therefore outlive the result.
 */
#include "storage/TextFile.h"

#include "storage/StorageText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr std::size_t TextFileLimit = 16 * 1024 * 1024;

// Lets unique_ptr close the file on every way out of ReadFileStart.
struct TFileCloser {
    void operator()(std::FILE* _File) const { std::fclose(_File); }
};

TStorageText KindOf(std::filesystem::file_type _Type) {
    switch (_Type) {
    case std::filesystem::file_type::directory:
        return stFileKindFolder;
    case std::filesystem::file_type::fifo:
        return stFileKindPipe;
    case std::filesystem::file_type::socket:
        return stFileKindSocket;
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return stFileKindDevice;
    default:
        return stFileKindOther;
    }
}

} // namespace

bool IsRegularFile(const std::string& _FileName, TTextMessage& _Error) {
    std::error_code error;
    // The overload with an error code does not throw; it reports a failed lookup through the type,
    // not_found or none, that the branches below test.
    const std::filesystem::file_status status = std::filesystem::status(_FileName, error);
    if (status.type() == std::filesystem::file_type::regular) {
        return true;
    }
    if (status.type() == std::filesystem::file_type::not_found) {
        _Error = StorageMessage(stFileMissing, {_FileName});
    } else if (status.type() == std::filesystem::file_type::none) {
        // The path cannot be looked at, a folder on the way being closed to the user, say.
        _Error = StorageMessage(stFileCannotOpen, {_FileName, error.message()});
    } else {
        _Error = StorageMessage(stFileNotRegular, {_FileName}, {StorageMessage(KindOf(status.type()))});
    }
    return false;
}

// _Bytes keeps its old content when the file cannot be opened, but after a read error it holds the
// part read so far.
bool ReadFileStart(const std::string& _FileName, std::size_t _MaxBytes, std::string& _Bytes,
                   TTextMessage& _Error) {
    if (!IsRegularFile(_FileName, _Error)) {
        return false;
    }
    const std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(_FileName.c_str(), "rb"));
    if (!file) {
        _Error = StorageMessage(stFileCannotOpen, {_FileName, std::strerror(errno)});
        return false;
    }
    _Bytes.clear();
    char buffer[65536];
    while (_Bytes.size() < _MaxBytes) {
        // With _MaxBytes at 100000 the first round asks for 65536 bytes and the second for 34464,
        // so the limit is never passed.
        const std::size_t wanted = std::min(sizeof buffer, _MaxBytes - _Bytes.size());
        const std::size_t got = std::fread(buffer, 1, wanted, file.get());
        _Bytes.append(buffer, got);
        // fread returns less than asked for only at the end of the file or on an error; ferror
        // below tells which.
        if (got < wanted) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        _Error = StorageMessage(stFileCannotRead, {_FileName, std::strerror(errno)});
        return false;
    }
    return true;
}

bool ReadTextFile(const std::string& _FileName, std::string& _Bytes, TTextMessage& _Error) {
    // Asking for one byte above the limit tells a file of exactly 16 MiB, which is accepted, from
    // a longer one, without reading the rest of it.
    if (!ReadFileStart(_FileName, TextFileLimit + 1, _Bytes, _Error)) {
        return false;
    }
    if (_Bytes.size() > TextFileLimit) {
        _Error = StorageMessage(stFileTooLarge, {_FileName});
        return false;
    }
    return true;
}

std::string_view WithoutBom(std::string_view _Text) {
    return _Text.starts_with(Utf8Bom) ? _Text.substr(Utf8Bom.size()) : _Text;
}

// "a\r\n\nb" gives "a", "" and "b": the blank line is kept. An empty text has no lines.
std::vector<std::string_view> TextLines(std::string_view _Text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < _Text.size()) {
        // find_first_of gives npos on a last line without a line end; the min turns that into the
        // end of the text.
        const std::size_t end = std::min(_Text.find_first_of("\r\n", start), _Text.size());
        lines.push_back(_Text.substr(start, end - start));
        start = end + 1;
        // A LF right after a CR belongs to the same line end; without this step each CR LF would
        // add an empty line.
        if (end < _Text.size() && _Text[end] == '\r' && start < _Text.size() && _Text[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

// There is one field more than there are separators: "a;;b" at ';' gives "a", "" and "b", and an
// empty line gives one empty field.
std::vector<std::string_view> Fields(std::string_view _Line, char _Separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = _Line.find(_Separator, start);
        if (end == std::string_view::npos) {
            fields.push_back(_Line.substr(start));
            return fields;
        }
        fields.push_back(_Line.substr(start, end - start));
        start = end + 1;
    }
}

// The extension includes its dot, so the argument must look like ".CSV". Only the file's side is
// put into upper case; an argument in lower case would match no extension that has letters.
bool HasExtension(const std::string& _FileName, std::string_view _UpperCaseExtension) {
    std::string extension = std::filesystem::path(_FileName).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char _C) { return static_cast<char>(std::toupper(_C)); });
    return extension == _UpperCaseExtension;
}
