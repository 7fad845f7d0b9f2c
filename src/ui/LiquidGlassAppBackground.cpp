// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LiquidGlassAppBackground.h"

#include "ui/Appearance.h"
#include "ui/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QRadialGradient>

namespace qm {

namespace {

// Paints a vertical gradient with a table of radial glows over it, through a static function that
// needs only a painter, a size, a scheme and a corner radius. The item supplies these from its own
// geometry and from its engine's appearance, which it starts to follow once QML has completed it.
// A change of scheme or radius only schedules a repaint, and the colours are resolved again during
// that paint.
struct Glow {
    DynamicColor color;
    double darkOpacity;
    double lightOpacity;
    QPointF centre;   // fraction of the width and height
    qreal radius;     // points, whatever the size of the backdrop
    bool additiveWhenDark;
};

// Back to front, above the canvas wash.
const Glow glows[] = {
    {Palette::violetGlow, 0.32, 0.14, {0.12, 0.08}, 420, true},
    {Palette::tealGlow, 0.22, 0.12, {0.92, 0.95}, 520, true},
    {Palette::skyGlow, 0.10, 0.14, {0.50, 0.35}, 380, false},
};

void paintGlow(QPainter& painter, const QSizeF& size, const Glow& glow, ColorScheme scheme)
{
    const bool dark = scheme == ColorScheme::Dark;
    const QPointF centre(glow.centre.x() * size.width(), glow.centre.y() * size.height());
    QColor inner = glow.color.resolve(scheme);
    inner.setAlphaF(dark ? glow.darkOpacity : glow.lightOpacity);
    // Same colour with no opacity, so the glow fades out at its radius without a visible rim.
    QColor outer = inner;
    outer.setAlphaF(0);
    QRadialGradient gradient(centre, glow.radius);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(1, outer);
    // Set for each glow, because the mode stays on the painter and an additive glow would
    // otherwise affect the next one.
    painter.setCompositionMode(dark && glow.additiveWhenDark ? QPainter::CompositionMode_Plus
                                                             : QPainter::CompositionMode_SourceOver);
    // Only the glow's disc can change a pixel; painting just that square keeps large windows cheap.
    const QRectF disc(centre - QPointF(glow.radius, glow.radius), QSizeF(2 * glow.radius, 2 * glow.radius));
    // In a 1000 by 800 item the violet glow is centred at (120, 64); its square starts at (-300,
    // -356) and is cut to the 540 by 484 area inside the item.
    painter.fillRect(disc.intersected(QRectF(QPointF(0, 0), size)), gradient);
}

} // namespace

LiquidGlassAppBackground::LiquidGlassAppBackground(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void LiquidGlassAppBackground::setCornerRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_cornerRadius))
        return;
    m_cornerRadius = radius;
    emit cornerRadiusChanged();
    update();
}

void LiquidGlassAppBackground::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    // The engine is not yet known in the constructor of an item created by QML, so following
    // starts here.
    follow(Appearance::forEngine(qmlEngine(this)));
}

void LiquidGlassAppBackground::follow(Appearance& appearance)
{
    m_appearance = &appearance;
    connect(&appearance, &Appearance::colorSchemeChanged, this, [this] { update(); });
    update();
}

void LiquidGlassAppBackground::paint(QPainter* painter)
{
    // Before the component completes, the engine's appearance is asked directly.
    const Appearance& appearance = m_appearance ? *m_appearance : Appearance::forEngine(qmlEngine(this));
    const ColorScheme scheme = appearance.colorScheme();
    paintBackdrop(*painter, size(), scheme, m_cornerRadius);
}

void LiquidGlassAppBackground::paintBackdrop(QPainter& painter, const QSizeF& size, ColorScheme scheme, qreal cornerRadius)
{
    // Returning before `save()` keeps it paired with the `restore()` at the end.
    if (size.isEmpty())
        return;
    // The clip and the glows' blending mode must not leak into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (cornerRadius > 0) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(0, 0), size), cornerRadius, cornerRadius);
        painter.setClipPath(shape);
    }
    QLinearGradient wash(0, 0, 0, size.height());
    wash.setColorAt(0, Palette::canvas.resolve(scheme));
    wash.setColorAt(0.5, Palette::canvasRaised.resolve(scheme));
    wash.setColorAt(1, Palette::canvas.resolve(scheme));
    painter.fillRect(QRectF(QPointF(0, 0), size), wash);
    for (const Glow& glow : glows)
        paintGlow(painter, size, glow, scheme);
    painter.restore();
}

} // namespace qm
