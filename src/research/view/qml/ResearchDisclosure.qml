// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// A disclosure group: a title with a chevron that opens and closes what it
// holds, collapsed at first.
ColumnLayout {
    id: disclosure

    property string title
    property int fontSize: 11
    property bool expanded: false
    default property alias content: body.data

    spacing: 6

    T.AbstractButton {
        id: toggle
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight + 4
        Accessible.name: disclosure.title
        Accessible.role: Accessible.Button
        onClicked: disclosure.expanded = !disclosure.expanded
        contentItem: RowLayout {
            id: row
            spacing: 4
            SymbolImage {
                systemName: disclosure.expanded ? "chevron.down" : "chevron.right"
                size: disclosure.fontSize
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                Layout.fillWidth: true
                text: disclosure.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: disclosure.fontSize
                color: QuillmarshPalette.inkSecondary
            }
        }
        QuillmarshFocusRing {
            anchors.fill: parent
            cornerRadius: 6
            shown: toggle.visualFocus
        }
    }
    ColumnLayout {
        id: body
        Layout.fillWidth: true
        visible: disclosure.expanded
        spacing: 4
    }
}
