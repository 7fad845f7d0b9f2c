// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

namespace qm::test {

// The control that holds keyboard focus: the focused item or the nearest
// control above it (a text field's inner editor, a button's content).
inline QQuickItem* focusedControl(QQuickWindow& window)
{
    for (QQuickItem* item = window.activeFocusItem(); item != nullptr; item = item->parentItem()) {
        if (item->metaObject()->indexOfProperty("visualFocus") >= 0 || item->metaObject()->indexOfProperty("focusReason") >= 0)
            return item;
    }
    return window.activeFocusItem();
}

// The ring of `control`: drawn in the control itself or in one of its parts
// (a toggle's track), never in a control nested inside it.
inline QQuickItem* ringOf(QQuickItem* control)
{
    for (QQuickItem* child : control->childItems()) {
        if (child->objectName() == QStringLiteral("focusRing"))
            return child;
        for (QQuickItem* part : child->childItems())
            if (part->objectName() == QStringLiteral("focusRing"))
                return part;
    }
    return nullptr;
}

} // namespace qm::test
