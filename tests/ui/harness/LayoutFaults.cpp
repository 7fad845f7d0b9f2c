// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/LayoutFaults.h"

#include <QQuickWindow>
#include <QtMath>

namespace qm::test {

namespace {

// Walks a tree of items depth first and writes one line for each place where content exceeds its
// width. Every visited text is measured against its own box, and every visited child against its
// parent's left and right edges, both with this tolerance in pixels. Heights are not looked at. A
// child that is not shown, or is a focus ring, ends the walk there, so nothing below it is
// reported.
constexpr qreal tolerance = 1.0;

bool inherits(const QObject* object, const char* className)
{
    return object->inherits(className);
}

bool isFocusRing(const QQuickItem* item)
{
    return QString::fromLatin1(item->metaObject()->className()).contains(QLatin1String("FocusRing"));
}

// The item as a person reading the failure finds it: its name, or its type,
// and the text it or its first text below it shows.
QString describe(const QQuickItem* item)
{
    QString name = item->objectName();
    // A type defined in QML has a generated suffix in its class name, so "Card_QMLTYPE_12" is cut
    // to "Card".
    if (name.isEmpty())
        name = QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
    QString text = item->property("text").toString();
    if (text.isEmpty()) {
        for (const QQuickItem* child : item->childItems()) {
            text = child->property("text").toString();
            if (!text.isEmpty())
                break;
        }
    }
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

bool shown(const QQuickItem* item)
{
    // Opacity here is the item's own, not multiplied by its ancestors'; a transparent ancestor has
    // already stopped the walk above it.
    return item->isVisible() && item->opacity() > 0 && item->width() > 0;
}

void collect(const QQuickItem* item, const QStringList& excerpts, QStringList& faults)
{
    if (inherits(item, "QQuickText") && !excerpts.contains(item->objectName())) {
        // The else keeps a text to one line in the result. In a 100 px box a content width of 101
        // passes, while 101.5 is reported as 102.
        if (item->property("truncated").toBool())
            faults << QStringLiteral("%1 is elided at %2 px").arg(describe(item)).arg(item->width());
        else if (item->property("contentWidth").toReal() > item->width() + tolerance)
            faults << QStringLiteral("%1 is %2 px wide in a box of %3 px")
                          .arg(describe(item))
                          .arg(qCeil(item->property("contentWidth").toReal()))
                          .arg(item->width());
    }
    // A list's or scroll view's content moves within it; its rows are checked against the content.
    const bool scrolls = inherits(item, "QQuickFlickable");
    for (const QQuickItem* child : item->childItems()) {
        if (!shown(child) || isFocusRing(child))
            continue;
        if (!scrolls) {
            // x is relative to the parent, so its edges are 0 and its width. In a 200 px parent, a
            // child at 150 that is 51 px wide ends at 201 and passes; at 52 px it is reported.
            const qreal left = child->x();
            const qreal right = child->x() + child->width();
            if (left < -tolerance || right > item->width() + tolerance)
                faults << QStringLiteral("%1 spans %2 to %3 px in %4 (%5 px wide)")
                              .arg(describe(child))
                              .arg(qRound(left))
                              .arg(qRound(right))
                              .arg(describe(item))
                              .arg(item->width());
        }
        collect(child, excerpts, faults);
    }
}

} // namespace

QStringList layoutFaults(QQuickItem* root, const QStringList& excerpts)
{
    QStringList faults;
    if (root != nullptr && shown(root))
        collect(root, excerpts, faults);
    return faults;
}

} // namespace qm::test
