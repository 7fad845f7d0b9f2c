// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A settings row's switch without a visible label, tinted with the accent;
// screen readers hear the row's title and "On" or "Off".
QuillmarshSwitch {
    id: control

    property string accessibleTitle
    property string onText
    property string offText

    Accessible.name: accessibleTitle
    Accessible.description: checked ? onText : offText
}
