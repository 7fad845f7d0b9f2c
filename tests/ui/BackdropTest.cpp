// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ColorMatchers.h"
#include "ui/LiquidGlassAppBackground.h"
#include "ui/Palette.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Large enough that the glows (fixed radii of 420, 520 and 380 points) do not
// overlap, so the colour at each glow's centre shows that glow alone.
constexpr int side = 2400;

// Draws into an image, so no window is needed. The image starts out transparent, which means that
// anything visible in it afterwards came from paintBackdrop. The painter is ended before the image
// is handed back, because an image should not be copied or read while a painter is still active on
// it.
QImage paint(ColorScheme scheme, QSize size = {side, side})
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LiquidGlassAppBackground::paintBackdrop(painter, QSizeF(size), scheme);
    painter.end();
    return image;
}

// The canvas wash at a height fraction: canvas, canvasRaised at the middle, canvas.
QColor washAt(double fraction, ColorScheme scheme)
{
    const QColor edge = Palette::canvas.resolve(scheme);
    const QColor middle = Palette::canvasRaised.resolve(scheme);
    // A ramp that is 0 at both edges and 1 at the middle. At the violet glow's height of 0.08 it
    // gives 0.16, and at the teal glow's 0.95 it gives 0.1.
    const double t = fraction <= 0.5 ? fraction / 0.5 : (1 - fraction) / 0.5;
    return QColor::fromRgbF(edge.redF() + (middle.redF() - edge.redF()) * t,
                            edge.greenF() + (middle.greenF() - edge.greenF()) * t,
                            edge.blueF() + (middle.blueF() - edge.blueF()) * t);
}

QColor blend(const QColor& base, const QColor& glow, double opacity, bool additive)
{
    // Additive blending keeps the whole base and adds the scaled glow, while normal blending fades
    // the base by the same opacity. With base 0.2, glow 0.8 and opacity 0.5, the first gives 0.6
    // and the second 0.5. The cap keeps a bright sum within the channel's range.
    auto channel = [&](double b, double g) {
        return std::min(1.0, additive ? b + g * opacity : b * (1 - opacity) + g * opacity);
    };
    return QColor::fromRgbF(channel(base.redF(), glow.redF()), channel(base.greenF(), glow.greenF()),
                            channel(base.blueF(), glow.blueF()));
}

// The centre is a fraction of the backdrop's width and height, not a pixel position, and the
// opacity is the glow's strength at that centre.
struct GlowCase {
    const char* name;
    ColorScheme scheme;
    DynamicColor glow;
    QPointF centre;
    double opacity;
    bool additive;
};

TEST(BackdropTest, GlowsBlendAdditivelyInDarkAndNormallyInLight)
{
    // The sky glow is blended normally in dark as well; only violet and teal are additive there.
    const GlowCase cases[] = {
        {"violet dark", ColorScheme::Dark, Palette::violetGlow, {0.12, 0.08}, 0.32, true},
        {"teal dark", ColorScheme::Dark, Palette::tealGlow, {0.92, 0.95}, 0.22, true},
        {"sky dark", ColorScheme::Dark, Palette::skyGlow, {0.50, 0.35}, 0.10, false},
        {"violet light", ColorScheme::Light, Palette::violetGlow, {0.12, 0.08}, 0.14, false},
        {"teal light", ColorScheme::Light, Palette::tealGlow, {0.92, 0.95}, 0.12, false},
        {"sky light", ColorScheme::Light, Palette::skyGlow, {0.50, 0.35}, 0.14, false},
    };
    // One image per scheme serves all its rows, as each takes about 23 MB (2400 by 2400 pixels of
    // 4 bytes).
    const QImage dark = paint(ColorScheme::Dark);
    const QImage light = paint(ColorScheme::Light);
    for (const GlowCase& c : cases) {
        const QImage& image = c.scheme == ColorScheme::Dark ? dark : light;
        // The violet centre, for example, lands on pixel (288, 192).
        const QPoint at(int(c.centre.x() * side), int(c.centre.y() * side));
        const QColor expected = blend(washAt(c.centre.y(), c.scheme), c.glow.resolve(c.scheme), c.opacity, c.additive);
        const QColor actual = image.pixelColor(at);
        // Two levels out of 255 leave room for rounding when the wash and the glow are blended in
        // 8-bit channels.
        EXPECT_NEAR(actual.red(), expected.red(), 2) << c.name;
        EXPECT_NEAR(actual.green(), expected.green(), 2) << c.name;
        EXPECT_NEAR(actual.blue(), expected.blue(), 2) << c.name;
    }
}

TEST(BackdropTest, GlowsKeepTheirSizeAndTheWashShowsBetweenThem)
{
    const QImage image = paint(ColorScheme::Dark);
    // 600 points below the sky glow's centre lies beyond its 380-point radius.
    const QPoint between(side / 2, int(0.35 * side) + 600);
    // The point is at y 1440, a fraction of 0.6, so the wash is 0.8 of the way from canvas to
    // canvasRaised. The violet and teal centres are more than 1300 points away, well beyond their
    // radii.
    const QColor expected = washAt(double(between.y()) / side, ColorScheme::Dark);
    EXPECT_THAT(image.pixelColor(between), test::IsColor(expected));
    // The top and bottom edges are the canvas colour, opaque.
    EXPECT_THAT(image.pixelColor(side / 2, side - 1), test::IsColor(Palette::canvas.resolve(ColorScheme::Dark)));
}

TEST(BackdropTest, RoundedBackdropLeavesItsCornersEmpty)
{
    QImage image(200, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    LiquidGlassAppBackground::paintBackdrop(painter, QSizeF(200, 120), ColorScheme::Light, 18);
    painter.end();
    // This pixel is about 25 points from the centre of the corner's arc at (18, 18), so it falls
    // outside the 18-point radius.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(100, 60).alpha(), 255);
}

TEST(BackdropTest, EmptySizePaintsNothing)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // One size is empty both ways and the other only in width; either must be enough to stop the
    // painting.
    LiquidGlassAppBackground::paintBackdrop(painter, QSizeF(0, 0), ColorScheme::Dark);
    LiquidGlassAppBackground::paintBackdrop(painter, QSizeF(0, 40), ColorScheme::Light);
    painter.end();
    // The glows have fixed radii, so one centred on a zero-wide backdrop would still reach this
    // pixel if it were drawn.
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

} // namespace
} // namespace qm
