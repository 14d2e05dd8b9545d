#include "ui/Branding.h"

#include <QApplication>
#include <QFile>
#include <QtEndian>

namespace {

constexpr qsizetype FileHeaderSize = 14;

// The bitmap at _Offset, by the length its file header gives; null when that is no bitmap. _Offset
// moves past it.
QImage NextBitmap(const QByteArray& _Bytes, qsizetype& _Offset) {
    const qsizetype left = _Bytes.size() - _Offset;
    if (left < FileHeaderSize || _Bytes.mid(_Offset, 2) != "BM") {
        _Offset = _Bytes.size();
        return {};
    }
    // A BMP file header holds the file's size as four little-endian bytes from byte 2.
    const auto length = static_cast<qsizetype>(qFromLittleEndian<quint32>(_Bytes.constData() + _Offset + 2));
    if (length < FileHeaderSize || length > left) {
        _Offset = _Bytes.size();
        return {};
    }
    QImage image = QImage::fromData(_Bytes.mid(_Offset, length), "BMP");
    // Moves on even when decoding failed, as the length alone tells where the next bitmap starts.
    _Offset += length;
    return image;
}

} // namespace

TBranding TBranding::Read(const QString& _Path) {
    TBranding branding;
    QFile file(_Path);
    if (!file.open(QIODevice::ReadOnly)) {
        return branding;
    }
    const QByteArray bytes = file.readAll();
    qsizetype offset = 0;
    branding.Banner = NextBitmap(bytes, offset);
    // A null banner ends the reading, so StartPicture then stays null too.
    if (!branding.Banner.isNull() && offset < bytes.size()) {
        branding.StartPicture = NextBitmap(bytes, offset);
    }
    return branding;
}

QIcon TBranding::ProgramIcon() {
    return QIcon(":/icons/remoter.png");
}

void TBranding::ApplyProgramIdentity() {
    QGuiApplication::setDesktopFileName(DesktopFileName);
    QApplication::setWindowIcon(ProgramIcon());
}
