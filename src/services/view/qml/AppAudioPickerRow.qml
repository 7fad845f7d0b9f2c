// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Controls.impl as Impl
import Quillmarsh.Ui

// One program in the application audio picker: its icon, name and id, and a
// chevron; a hover draws the row's surface.
T.AbstractButton {
    id: row

    required property int index
    required property string bundleID
    required property string name
    required property string iconName

    signal picked()

    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 8
    bottomPadding: 8
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    Accessible.name: name
    onClicked: picked()

    background: Rectangle {
        radius: 10
        color: row.hovered ? QuillmarshPalette.surfaceRaised : "transparent"
        border.width: 0.75
        border.color: row.hovered ? QuillmarshPalette.hairline : "transparent"
    }

    contentItem: RowLayout {
        spacing: 10

        Item {
            implicitWidth: 28
            implicitHeight: 28
            Rectangle {
                anchors.fill: parent
                visible: row.iconName === ""
                radius: 6
                color: QuillmarshPalette.surfaceRaised
            }
            Impl.IconImage {
                anchors.fill: parent
                visible: row.iconName !== ""
                name: row.iconName
                sourceSize: Qt.size(28, 28)
            }
        }

        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Text {
                objectName: "appName"
                text: row.name
                font.pixelSize: 13
                font.weight: Font.Medium
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Text {
                objectName: "appID"
                text: row.bundleID
                font.family: "monospace"
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                opacity: 0.7
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
        }

        SymbolImage {
            systemName: "chevron.right"
            size: 10
            font.weight: Font.DemiBold
            color: QuillmarshPalette.inkSecondary
            opacity: 0.5
        }
    }
}
