// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// A settings row's switch without a visible label, tinted with the accent;
// screen readers hear the row's title and "On" or "Off".
Basic.Switch {
    id: control

    property string accessibleTitle
    property string onText
    property string offText

    palette.dark: QuillmarshPalette.accent
    palette.midlight: QuillmarshPalette.hairline
    Accessible.name: accessibleTitle
    Accessible.description: checked ? onText : offText
}
