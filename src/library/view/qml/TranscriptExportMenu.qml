// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Library
import Quillmarsh.Ui

// The Export menu of the transcript's action bar: the four file formats in
// order, each enabled when the transcript can be written in it and the bar is
// not editing. Opened by the full bar's Export button, or nested in the
// compact bar's More menu, where it shows as a submenu titled Export.
QuillmarshMenu {
    id: menu

    required property TranscriptActionsModel actions

    title: qsTr("Export")

    Repeater {
        model: menu.actions.exportFormats
        delegate: QuillmarshMenuItem {
            required property int index
            required property string title
            required property string symbol
            required property bool available

            objectName: "exportFormat-" + index
            text: title
            icon.name: symbol
            enabled: available && menu.actions.actionsEnabled
            onTriggered: menu.actions.exportAs(index)
        }
    }
}
