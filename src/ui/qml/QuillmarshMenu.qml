// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// The pull-down menu of the kit: a raised, rounded list with a hairline border.
// Its entries are `QuillmarshMenuItem`s, which draw check marks and destructive
// entries the same way in every menu; a nested menu shows as such an entry.
Basic.Menu {
    id: menu

    delegate: QuillmarshMenuItem {}

    background: Rectangle {
        implicitWidth: 200
        radius: 10
        color: QuillmarshPalette.surfaceHigh
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
}
