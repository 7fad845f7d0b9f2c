// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// The header line of a folder group in the library list: the folder symbol,
// the folder's name and the number of its items.
Item {
    id: header

    required property string name
    required property int count

    implicitHeight: line.implicitHeight + 8

    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        SymbolImage {
            systemName: "folder.fill"
            size: 11
            color: QuillmarshPalette.accent
        }
        Text {
            objectName: "folderName"
            text: header.name
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.fillWidth: true
            Layout.minimumWidth: 0
        }
        Rectangle {
            implicitWidth: countText.implicitWidth + 10
            implicitHeight: countText.implicitHeight + 2
            radius: height / 2
            color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.08)
            Text {
                id: countText
                objectName: "folderCount"
                anchors.centerIn: parent
                text: header.count
                font.pixelSize: 10
                font.family: "monospace"
                color: QuillmarshPalette.inkSecondary
            }
        }
    }
}
