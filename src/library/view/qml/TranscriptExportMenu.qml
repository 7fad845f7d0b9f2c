// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// The Export menu of the transcript's action bar: the four file formats in
// order, each enabled when the transcript can be written in it and the bar is
// not editing. Opened by the full bar's Export button, or nested in the
// compact bar's More menu, where it shows as a submenu titled Export.
Basic.Menu {
    id: menu

    required property TranscriptActionsModel actions

    title: qsTr("Export")

    background: Rectangle {
        implicitWidth: 200
        radius: 10
        color: QuillmarshPalette.surfaceHigh
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    Repeater {
        model: menu.actions.exportFormats
        delegate: Basic.MenuItem {
            id: entry

            required property int index
            required property string title
            required property string symbol
            required property bool available

            objectName: "exportFormat-" + index
            text: title
            enabled: available && menu.actions.actionsEnabled
            Accessible.name: title
            onTriggered: menu.actions.exportAs(index)

            background: Rectangle {
                radius: 6
                color: entry.highlighted ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                   QuillmarshPalette.accent.b, 0.18)
                                         : "transparent"
            }
            contentItem: RowLayout {
                spacing: 8
                opacity: entry.enabled ? 1 : 0.46
                SymbolImage {
                    systemName: entry.symbol
                    size: 13
                    color: QuillmarshPalette.ink
                }
                Text {
                    Layout.fillWidth: true
                    text: entry.title
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }
    }
}
