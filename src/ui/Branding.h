#pragma once

#include <QImage>
#include <QString>

// The optional branding file beside the executable: one or two Windows bitmaps one after the other, the
// first for the banner, the second (when bytes are left after the first) for the start picture. A
// picture that cannot be decoded stays null, and the built-in one is used.
struct TBranding {
    static constexpr const char* FileName = "BrenloBaseRemoter.dat";

    QImage Banner;
    QImage StartPicture;

    static TBranding Read(const QString& _Path);
};
