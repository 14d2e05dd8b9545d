/*
 * Draws each picture of the Pictures namespace and inspects the resulting pixels. A parameterised
 * test runs one table of cases through the same size and blankness check, while two separate tests
 * sample chosen points for transparency and for dots on a background. Coordinates and sizes are
 * logical ones, so the checks hold at different device pixel ratios.
 */
#include "ui/Pictures.h"

#include <QImage>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TPictureCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* Name;
    // A function, not a finished pixmap: the table may be built before the QGuiApplication that
    // QPixmap needs.
    std::function<QPixmap()> Draw;
    QSize Size;
};

class PictureCase : public testing::TestWithParam<TPictureCase> {};

// Counts exact 32-bit values, alpha included, so two pixels differing only in opacity count as
// two. A uniform image gives 1, an empty one 0.
int DistinctColours(const QImage& _Image) {
    QSet<QRgb> colours;
    for (int y = 0; y < _Image.height(); ++y) {
        for (int x = 0; x < _Image.width(); ++x) {
            colours.insert(_Image.pixel(x, y));
        }
    }
    return int(colours.size());
}

// Scales logical coordinates to stored pixels: at ratio 2, point (32, 32) reads pixel (64, 64).
QColor LogicalPixel(const QImage& _Image, int _X, int _Y) {
    const qreal ratio = _Image.devicePixelRatio();
    return _Image.pixelColor(qRound(_X * ratio), qRound(_Y * ratio));
}

} // namespace

TEST_P(PictureCase, HasItsSizeAndIsNotBlank) {
    const QPixmap picture = GetParam().Draw();
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), GetParam().Size);
    EXPECT_GT(DistinctColours(picture.toImage()), 3);
}

INSTANTIATE_TEST_SUITE_P(
    All, PictureCase,
    testing::Values(
        TPictureCase{"Banner", [] { return Pictures::Banner(640, 56); }, QSize(640, 56)},
        TPictureCase{"StartPicture", [] { return Pictures::StartPicture(700, 420); }, QSize(700, 420)},
        TPictureCase{"NoConnection", [] { return Pictures::ConnectionPicture(0); }, QSize(172, 66)},
        TPictureCase{"USBConnection", [] { return Pictures::ConnectionPicture(1); }, QSize(172, 66)},
        TPictureCase{"RelayConnection", [] { return Pictures::ConnectionPicture(2); }, QSize(172, 66)},
        TPictureCase{"Magnifier", &Pictures::Magnifier, QSize(20, 20)},
        TPictureCase{"Disconnect", &Pictures::Disconnect, QSize(20, 20)},
        TPictureCase{"Clock", &Pictures::Clock, QSize(16, 16)},
        TPictureCase{"Stop", &Pictures::Stop, QSize(64, 64)},
        TPictureCase{"Help", &Pictures::Help, QSize(24, 24)},
        TPictureCase{"Cancel", &Pictures::Cancel, QSize(24, 24)},
        TPictureCase{"ReadFromModule", &Pictures::ReadFromModule, QSize(24, 24)},
        TPictureCase{"USB", &Pictures::USB, QSize(71, 64)},
        TPictureCase{"Modem", &Pictures::Modem, QSize(81, 81)},
        TPictureCase{"ConnectionScene", &Pictures::ConnectionScene, QSize(530, 229)}),
    [](const testing::TestParamInfo<TPictureCase>& _Info) { return std::string(_Info.param.Name); });

TEST(Pictures, StopPictureIsTransparentAroundTheSign) {
    const QImage stop = Pictures::Stop().toImage();
    EXPECT_EQ(LogicalPixel(stop, 0, 0).alpha(), 0);
    EXPECT_EQ(LogicalPixel(stop, 32, 32).alpha(), 255);
}

TEST(Pictures, ConnectionPicturesCarrySeparateDotsOnTheirBackground) {
    for (const int index : {1, 2}) {
        const QImage picture = Pictures::ConnectionPicture(index).toImage();
        const QRgb background = Pictures::ConnectionBackground().rgb();
        EXPECT_EQ(LogicalPixel(picture, 0, 0).rgb(), background);
        // Neighbouring dots need a gap: between 44 and 53, the samples at 48 and 49 must both be
        // background.
        for (const int x : {44, 53, 62, 110, 120, 128}) {
            SCOPED_TRACE(testing::Message() << "picture " << index << ", dot at " << x);
            EXPECT_NE(LogicalPixel(picture, x, 34).rgb(), background);
            // Background all round, so a fill bounded by it stays inside the dot.
            EXPECT_EQ(LogicalPixel(picture, x, 30).rgb(), background);
            EXPECT_EQ(LogicalPixel(picture, x, 38).rgb(), background);
            EXPECT_EQ(LogicalPixel(picture, x - 4, 34).rgb(), background);
            EXPECT_EQ(LogicalPixel(picture, x + 4, 34).rgb(), background);
        }
    }
}
