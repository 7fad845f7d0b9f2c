// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui

// A switch row of the document options and the extra reasoning row: a
// tinted symbol tile, a tracked title with its state line, and the switch.
RowLayout {
    id: row

    property string symbol
    property bool lit: false
    property string title
    property string stateText
    property string detail
    property alias checked: toggle.checked
    property alias switchEnabled: toggle.enabled
    property string accessibleValue: checked ? qsTr("On") : qsTr("Off")
    property string toolTip: ""
    property real tileSize: 30
    signal toggled(bool on)

    spacing: 12

    Rectangle {
        implicitWidth: row.tileSize
        implicitHeight: row.tileSize
        radius: 9
        color: Qt.rgba(tileColor.r, tileColor.g, tileColor.b, 0.14)
        readonly property color tileColor: row.lit ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
        SymbolImage {
            anchors.centerIn: parent
            systemName: row.symbol
            size: row.tileSize > 30 ? 14 : 12
            color: parent.tileColor
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        RowLayout {
            spacing: 6
            Text {
                text: row.title
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 1.5
                color: QuillmarshPalette.ink
            }
            Text {
                visible: row.stateText !== ""
                text: row.stateText
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Text {
            Layout.fillWidth: true
            visible: row.detail !== ""
            text: row.detail
            font.pixelSize: 10
            color: QuillmarshPalette.inkTertiary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
    }
    QuillmarshSwitch {
        id: toggle
        Accessible.name: row.title
        Accessible.description: row.accessibleValue
        ToolTip.text: row.toolTip
        ToolTip.visible: row.toolTip !== "" && hovered
        onToggled: row.toggled(checked)
    }
}
