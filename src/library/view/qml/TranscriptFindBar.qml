// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// The find bar over the transcript: how many hits the Library search text has
// in it, which row with hits is current, and steps to the previous and next.
Item {
    id: bar

    required property TranscriptFindModel find

    implicitHeight: row.implicitHeight + 12

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 10

        SymbolImage {
            systemName: "text.magnifyingglass"
            size: 11
            color: QuillmarshPalette.accent
        }
        Text {
            objectName: "findCount"
            text: bar.find.countText
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "findPosition"
            visible: bar.find.canStep
            text: bar.find.positionText
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
        LiquidGhostButtonStyle {
            objectName: "previousMatchButton"
            icon.name: "chevron.up"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            enabled: bar.find.canStep
            Accessible.name: qsTr("Previous match")
            ToolTip.text: qsTr("Previous match")
            ToolTip.visible: hovered
            onClicked: bar.find.step(-1)
        }
        LiquidGhostButtonStyle {
            objectName: "nextMatchButton"
            icon.name: "chevron.down"
            font.pixelSize: 11
            font.weight: Font.DemiBold
            enabled: bar.find.canStep
            Accessible.name: qsTr("Next match")
            ToolTip.text: qsTr("Next match")
            ToolTip.visible: hovered
            onClicked: bar.find.step(1)
        }
    }
}
