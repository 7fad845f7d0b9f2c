// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// The pull-down menu of the kit: a raised, rounded list with a hairline border.
// Its entries are `QuillmarshMenuItem`s, which draw check marks and destructive
// entries the same way in every menu; a nested menu shows as such an entry.
// The menu is as wide as its widest shown entry (at least its background's
// width), so that no title is cut short in a longer language.
Basic.Menu {
    id: menu

    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i)
            if (entry && entry.visible)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, widestEntry + leftPadding + rightPadding)
    delegate: QuillmarshMenuItem {}

    background: Rectangle {
        implicitWidth: 200
        radius: 10
        color: QuillmarshPalette.surfaceHigh
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
}
