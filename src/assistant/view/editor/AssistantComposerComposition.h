// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace qm {

// Ends an input-method composition in a text item: the text being composed
// (the preedit) becomes part of the text, as when the user confirms it. The
// desktop's input method is asked first; when none answers (no input method
// running, or one that only draws its own window), the item receives the
// preedit as committed text itself, so a confirming Return never loses it.
class AssistantComposerComposition : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AssistantComposerComposition(QObject* parent = nullptr);

    // Whether `item` shows a composition now.
    Q_INVOKABLE static bool isComposing(QQuickItem* item);
    // Commits the composition shown in `item`; does nothing without one.
    Q_INVOKABLE static void commit(QQuickItem* item);
};

} // namespace qm
