/*
 * Draws the tray icon as a glyph from an icon font, mapping the symbol name to a code point and
 * the tint to a colour, and renders it at several pixel sizes.
 */
#include "app/MenuBarIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace qm {

namespace {

// The icon font's code point for each symbol.
QChar glyphFor(const QString& symbol)
{
    if (symbol == u"ear.fill")
        return QChar(0xe023); // hearing
    if (symbol == u"waveform")
        return QChar(0xe1b8); // graphic_eq
    if (symbol == u"ellipsis.circle")
        return QChar(0xe5d3); // more_horiz
    if (symbol == u"exclamationmark.triangle")
        return QChar(0xe002); // warning
    return QChar(0xe029);     // mic: "waveform.badge.mic" and anything unknown
}

QColor colorFor(MenuBarController::Tint tint)
{
    switch (tint) {
    case MenuBarController::Tint::red: return QColor(255, 69, 58);
    case MenuBarController::Tint::yellow: return QColor(255, 214, 10);
    case MenuBarController::Tint::templateImage: break;
    }
    // Reached by the untinted state: a near-white fixed colour, which does not adapt to the panel
    // behind it.
    return QColor(236, 238, 244);
}

QPixmap draw(QChar glyph, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's content is undefined, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Material Icons"));
    // Multiplying before dividing keeps precision in integers: size 22 gives 154 / 8 = 19, leaving
    // a small margin.
    font.setPixelSize(size * 7 / 8);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString(glyph));
    return pixmap;
}

} // namespace

QIcon menuBarIcon(const QString& symbol, MenuBarController::Tint tint)
{
    QIcon icon;
    // Each size is drawn on its own, so the glyph stays sharper than one scaled bitmap would.
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(draw(glyphFor(symbol), colorFor(tint), size));
    return icon;
}

} // namespace qm
