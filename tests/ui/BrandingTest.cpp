/*
 * Writes small bitmap files and checks which pictures TBranding::Read takes from them. The file
 * may hold two bitmaps one after the other, the banner first and the start picture second; a
 * picture that is absent or damaged comes back null. Solid colours show which bitmap ended up
 * where.
 */
#include "ui/Branding.h"

#include "support/TempFolder.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray Bitmap(const QColor& _Colour) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(_Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

struct TBrandingCase {
    const char* Name;
    QByteArray Content;
    bool Banner;
    bool StartPicture;
};

TEST(Branding, TakesOneOrTwoBitmapsAndLeavesTheBuiltInPicturesForWhatIsDamaged) {
    const QByteArray red = Bitmap(Qt::red);
    const QByteArray blue = Bitmap(Qt::blue);
    const TTempFolder folder;
    const QString path = QString::fromStdString((folder.Path() / "BrenloBaseRemoter.dat").string());
    // Ten bytes cut from the end leave the second bitmap's header whole and damage its pixels; the
    // first 20 bytes of a bitmap do not even hold its header.
    for (const TBrandingCase& c : {
             TBrandingCase{"two bitmaps", red + blue, true, true},
             TBrandingCase{"one bitmap", red, true, false},
             TBrandingCase{"second cut short", red + blue.left(blue.size() - 10), true, false},
             TBrandingCase{"first cut short", red.left(20), false, false},
             TBrandingCase{"no bitmap", QByteArray("not a picture at all"), false, false},
             TBrandingCase{"empty", QByteArray(), false, false},
         }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Content);
        // Closing writes the buffered bytes out before Read opens the same path.
        file.close();
        const TBranding branding = TBranding::Read(path);
        EXPECT_EQ(!branding.Banner.isNull(), c.Banner) << c.Name;
        EXPECT_EQ(!branding.StartPicture.isNull(), c.StartPicture) << c.Name;
        if (c.Banner) {
            EXPECT_EQ(branding.Banner.pixelColor(1, 1), QColor(Qt::red)) << c.Name;
        }
        if (c.StartPicture) {
            EXPECT_EQ(branding.StartPicture.pixelColor(1, 1), QColor(Qt::blue)) << c.Name;
        }
    }
    // A file that does not exist is treated like an empty one.
    EXPECT_TRUE(TBranding::Read(path + ".missing").Banner.isNull());
}

} // namespace
