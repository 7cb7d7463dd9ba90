/*
 * Checks the pictures whose paths Pictures names, read by QImage with no resource initialisation
 * call. Each listed picture must load at its square size, with sixteen colours or fewer and an
 * alpha channel. Further tests hold the disabled clear glyph to grey pixels over the normal
 * glyph's shape, the packaged PNG to the window icon, and the packaged SVG to well-formed SVG.
 */
#include "ui/resources/Pictures.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <string>

namespace {

// One instantiated case: name becomes the test's suffix, path goes to QImage, and size is the
// expected width and height in pixels.
struct Picture {
    const char* name;
    const char* path;
    int size;
};

// Counts distinct pixel values with alpha included, since QImage::pixel returns ARGB; a 16×16
// picture has at most 256.
int CountColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

class LinkedPicture : public testing::TestWithParam<Picture> { };

TEST_P(LinkedPicture, LoadsWithoutResourceInitAtItsSizeInSixteenColoursAtMost)
{
    const QImage image(QString::fromLatin1(GetParam().path));
    ASSERT_FALSE(image.isNull()) << GetParam().path;
    EXPECT_EQ(image.size(), QSize(GetParam().size, GetParam().size));
    EXPECT_LE(CountColours(image), 16);
    EXPECT_TRUE(image.hasAlphaChannel()) << "the corners are transparent";
}

// The name generator gives each case its own suffix, e.g.
// Pictures/LinkedPicture.LoadsWithoutResourceInitAtItsSizeInSixteenColoursAtMost/AppIcon.
INSTANTIATE_TEST_SUITE_P(Pictures, LinkedPicture,
    testing::Values(Picture {"ClearGlyph", Pictures::ClearGlyph, 16},
        Picture {"ClearGlyphDisabled", Pictures::ClearGlyphDisabled, 16},
        Picture {"AppIcon", Pictures::AppIcon, 32}),
    [](const testing::TestParamInfo<Picture>& info) { return std::string(info.param.name); });

TEST(ClearGlyph, DisabledImageIsGreyAndCoversTheNormalShape)
{
    const QImage normal(QString::fromLatin1(Pictures::ClearGlyph));
    const QImage disabled(QString::fromLatin1(Pictures::ClearGlyphDisabled));
    ASSERT_EQ(normal.size(), disabled.size());
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            const QRgb d = disabled.pixel(x, y);
            // Every pixel the normal glyph draws must be drawn in the disabled one too, with any
            // alpha above zero; the disabled glyph may draw more.
            if (qAlpha(normal.pixel(x, y)) != 0) {
                EXPECT_NE(qAlpha(d), 0) << x << "," << y;
            }
            // Grey means equal red, green and blue; fully transparent pixels are skipped because
            // their colour is never seen.
            if (qAlpha(d) != 0) {
                EXPECT_TRUE(qRed(d) == qGreen(d) && qGreen(d) == qBlue(d)) << x << "," << y;
            }
        }
}

TEST(DesktopIcon, PackagedPngIsTheWindowIcon)
{
    const QImage png(QStringLiteral(PORTULON_ICON_PNG));
    const QImage icon(QString::fromLatin1(Pictures::AppIcon));
    ASSERT_FALSE(png.isNull());
    // Both images are converted to one format first, so pixel data is compared rather than the
    // formats the two loads picked.
    EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32_Premultiplied),
        icon.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << "regenerate packaging/portulon-32.png from ui/resources/portulon.xpm";
}

TEST(DesktopIcon, ScalableIconIsWellFormedSvg)
{
    QFile file(QStringLiteral(PORTULON_ICON_SVG));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QStringLiteral("svg"));
    // Reads to the end, so an error anywhere in the file, not only at the root element, shows in
    // hasError.
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

}  // namespace
