// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>

namespace qm::test {

// The help shown while the pointer rests on `item`: a tooltip on the button
// or on a holder up to three levels around it, which a disabled button needs
// since it hears no hover (a help tip is such a holder, and so is one around
// a disabled settings row); empty when there is none.
inline QString tooltipOf(const QQuickItem* item)
{
    const QQuickItem* holder = item;
    for (int level = 0; level <= 3 && holder != nullptr; ++level, holder = holder->parentItem()) {
        for (const QObject* child : holder->children()) {
            const QString type = QString::fromLatin1(child->metaObject()->className());
            if (type.contains(QStringLiteral("ToolTipAttached")) || child->objectName() == QStringLiteral("helpTip"))
                if (const QString text = child->property("text").toString(); !text.isEmpty())
                    return text;
        }
    }
    return {};
}

// The visible buttons at or below `root`, in tree order.
inline QList<QQuickItem*> buttonsBelow(QQuickItem* root)
{
    QList<QQuickItem*> buttons;
    if (!root->isVisible())
        return buttons;
    if (root->inherits("QQuickAbstractButton"))
        buttons.append(root);
    for (QQuickItem* child : root->childItems())
        buttons += buttonsBelow(child);
    return buttons;
}

// How a walk names a button in its messages: its object name, else its text.
inline QString buttonName(const QQuickItem* button)
{
    return button->objectName().isEmpty() ? button->property("text").toString() : button->objectName();
}

} // namespace qm::test
