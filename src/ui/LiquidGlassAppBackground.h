// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ColorScheme.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace qm {

class Appearance;

// The full-window backdrop: a vertical wash of the canvas colours with three
// soft glows of fixed radius. In the dark scheme the violet and teal glows add
// light (additive blending); in the light scheme they blend normally. Painted
// with QPainter so it draws the same under the software renderer.
class LiquidGlassAppBackground : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Rounds the painted area, for frames (such as the sheet scaffold) that clip
    // their backdrop to a rounded rectangle. 0 by default: the backdrop fills its item.
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit LiquidGlassAppBackground(QQuickItem* parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);

    void paint(QPainter* painter) override;

    // Paints the backdrop of `size` at the origin.
    static void paintBackdrop(QPainter& painter, const QSizeF& size, ColorScheme scheme, qreal cornerRadius = 0);

signals:
    void cornerRadiusChanged();

protected:
    void componentComplete() override;

private:
    void follow(Appearance& appearance);

    QPointer<Appearance> m_appearance;
    qreal m_cornerRadius = 0;
};

} // namespace qm
