#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// A firmware image as the module takes it in: frames written at byte offsets, then the image's size and
// checksum announced. An upload begins with a frame at offset 0, or with the first line after an upload
// whose checksum was accepted; bytes between frames that were never written stay erased (0xFF).
class TSimFirmware {
public:
    static constexpr std::size_t MAX_IMAGE_SIZE = 4 * 1024 * 1024;

    // The value of FLASH:WR: 8 upper-case hexadecimal digits of the byte offset, "|", the frame's bytes as
    // upper-case hexadecimal digits, "|", the frame checksum (CRC-16 over the frame's characters) as 4
    // upper-case hexadecimal digits. False when malformed or the checksum is wrong.
    bool Write(std::string_view _Value);
    // The value of FLASH:FWSIZ: the image size in bytes, decimal; false unless it is the size written.
    bool AnnounceSize(std::string_view _Value);
    // The value of FLASH:FWCRC: the CRC-16 over the image's bytes, decimal; false unless the size has been
    // confirmed and the checksum is that of the bytes written.
    bool AnnounceCrc(std::string_view _Value);

    const std::vector<std::uint8_t>& Image() const { return m_Image; }
    // The last upload's size and checksum matched its image.
    bool Verified() const { return m_Verified; }

private:
    void Restart();
    void RestartIfVerified();

    std::vector<std::uint8_t> m_Image;
    bool m_SizeConfirmed = false;
    bool m_Verified = false;
};
