#pragma once

#include <QIcon>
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

    // The program's own face on the desktop, whatever the branding: the icon of its windows (the picture
    // of its menu entry) and the name of its desktop file, by which task bars match its windows to that
    // entry.
    static constexpr const char* DesktopFileName = "remoter";
    static QIcon ProgramIcon();
    // Gives both to the application, for every window it opens.
    static void ApplyProgramIdentity();
};
