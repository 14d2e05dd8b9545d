/*
 * Unpacks a zip archive held in memory. ZipEntries finds the end record at the back, follows it to
 * the central directory and walks the entries there; EntryData goes from an entry to its local
 * header and data and checks the CRC. Numbers are read through Little, which throws rather than
 * read past the end.
 */
#include "storage/ZipEntries.h"

#include <cstdint>
#include <stdexcept>
#include <zlib.h>

namespace {

constexpr std::uint32_t EndOfDirectorySignature = 0x06054b50;
constexpr std::uint32_t DirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t LocalHeaderSignature = 0x04034b50;
constexpr std::size_t EndOfDirectorySize = 22;
constexpr std::size_t DirectoryEntrySize = 46;
constexpr std::size_t LocalHeaderSize = 30;

// Lowest byte first: 50 4B 05 06 gives 0x06054b50. With a size above 4 the higher bytes are lost;
// the callers that pass a data or name length drop the result and want only the bounds check.
std::uint32_t Little(const std::string& _Bytes, std::size_t _Offset, std::size_t _Size) {
    if (_Offset + _Size > _Bytes.size()) {
        throw std::runtime_error("zip structure beyond the end of the archive");
    }
    std::uint32_t value = 0;
    for (std::size_t i = _Size; i-- > 0;) {
        value = (value << 8) | static_cast<std::uint8_t>(_Bytes[_Offset + i]);
    }
    return value;
}

std::string Inflated(const std::string& _Compressed, std::size_t _Size) {
    std::string plain(_Size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate data without a zlib header, the form used inside a
    // zip.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        throw std::runtime_error("inflateInit2 failed");
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(_Compressed.data()));
    stream.avail_in = static_cast<uInt>(_Compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(plain.data());
    stream.avail_out = static_cast<uInt>(plain.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    // The buffer has exactly the stated size, so a longer entry does not reach Z_STREAM_END and a
    // shorter one fails on total_out.
    if (result != Z_STREAM_END || stream.total_out != _Size) {
        throw std::runtime_error("a deflated entry does not inflate to its size");
    }
    return plain;
}

std::string EntryData(const std::string& _Archive, std::size_t _Directory) {
    // Sizes and CRC come from the directory, because a local header may hold zeros when a data
    // descriptor follows the data.
    const std::uint32_t method = Little(_Archive, _Directory + 10, 2);
    const std::uint32_t crc = Little(_Archive, _Directory + 16, 4);
    const std::size_t compressedSize = Little(_Archive, _Directory + 20, 4);
    const std::size_t size = Little(_Archive, _Directory + 24, 4);
    const std::size_t local = Little(_Archive, _Directory + 42, 4);
    if (Little(_Archive, local, 4) != LocalHeaderSignature) {
        throw std::runtime_error("no local header where the directory points");
    }
    // The local header's own lengths count here; its extra field may differ in size from the
    // directory's.
    const std::size_t data =
        local + LocalHeaderSize + Little(_Archive, local + 26, 2) + Little(_Archive, local + 28, 2);
    (void)Little(_Archive, data, compressedSize);
    const std::string compressed = _Archive.substr(data, compressedSize);
    // Method 0 is stored, 8 is deflated.
    const std::string plain = method == 0 ? compressed : method == 8 ? Inflated(compressed, size) : "";
    if (method != 0 && method != 8) {
        throw std::runtime_error("unknown compression method");
    }
    if (crc32(0, reinterpret_cast<const Bytef*>(plain.data()), static_cast<uInt>(plain.size())) != crc) {
        throw std::runtime_error("an entry's CRC does not match");
    }
    return plain;
}

} // namespace

std::map<std::string, std::string> ZipEntries(const std::string& _Archive) {
    if (_Archive.size() < EndOfDirectorySize) {
        throw std::runtime_error("too short for a zip archive");
    }
    std::size_t end = _Archive.size() - EndOfDirectorySize;
    // An archive comment may follow the record, so the search starts 22 bytes before the end and
    // steps back to offset 0.
    while (Little(_Archive, end, 4) != EndOfDirectorySignature) {
        if (end-- == 0) {
            throw std::runtime_error("no end of central directory");
        }
    }
    const std::size_t count = Little(_Archive, end + 10, 2);
    std::size_t directory = Little(_Archive, end + 16, 4);
    std::map<std::string, std::string> entries;
    for (std::size_t i = 0; i < count; ++i) {
        if (Little(_Archive, directory, 4) != DirectoryEntrySignature) {
            throw std::runtime_error("broken central directory");
        }
        const std::size_t nameLength = Little(_Archive, directory + 28, 2);
        (void)Little(_Archive, directory + DirectoryEntrySize, nameLength);
        const std::string name = _Archive.substr(directory + DirectoryEntrySize, nameLength);
        entries[name] = EntryData(_Archive, directory);
        // Name, extra field and comment follow the fixed part, each with its own length.
        directory += DirectoryEntrySize + nameLength + Little(_Archive, directory + 30, 2) +
                     Little(_Archive, directory + 32, 2);
    }
    return entries;
}
