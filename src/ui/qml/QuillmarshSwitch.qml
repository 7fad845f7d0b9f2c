// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// The toggle of the kit: the toolkit's switch with an accent track when on and
// a hairline track when off, and the kit's focus ring around the track while
// the keyboard has brought focus to it.
Basic.Switch {
    id: control

    palette.dark: QuillmarshPalette.accent
    palette.midlight: QuillmarshPalette.hairline

    QuillmarshFocusRing {
        parent: control.indicator
        cornerRadius: control.indicator ? control.indicator.height / 2 : 0
        shown: control.visualFocus
    }
}
