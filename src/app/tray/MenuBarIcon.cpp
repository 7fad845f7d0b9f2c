// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tray/MenuBarIcon.h"

#include "ui/SymbolGlyphs.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace qm {

namespace {

// The symbol's glyph from the interface's one symbol table; a microphone
// when the table does not know the name.
QString glyphFor(const QString& symbol)
{
    return SymbolGlyphs::knownGlyph(symbol).value_or(QString(QChar(0xe029)));
}

// No default case: templateImage breaks out to the neutral colour after the switch, which also
// covers a value outside the enum.
QColor colorFor(MenuBarController::Tint tint)
{
    switch (tint) {
    case MenuBarController::Tint::red: return QColor(255, 69, 58);
    case MenuBarController::Tint::yellow: return QColor(255, 214, 10);
    case MenuBarController::Tint::templateImage: break;
    }
    return QColor(236, 238, 244);
}

QPixmap draw(const QString& glyph, const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    // A new QPixmap has undefined pixels, so it is cleared before the painter opens on it; without
    // this, noise could show around the glyph.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(SymbolGlyphs::fontFamily());
    // Integer arithmetic leaves a small margin around the glyph: size 16 gives 14 pixels, 22 gives
    // 19 and 64 gives 56.
    font.setPixelSize(size * 7 / 8);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return pixmap;
}

} // namespace

QIcon menuBarIcon(const QString& symbol, MenuBarController::Tint tint)
{
    QIcon icon;
    // Drawing the glyph anew for each size keeps it sharp where one scaled pixmap would blur.
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(draw(glyphFor(symbol), colorFor(tint), size));
    return icon;
}

} // namespace qm
