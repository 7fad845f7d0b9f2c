// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The bar at the top of the detail column: the section's symbol, title and
// subtitle, the recording pill while dictation is busy, and a hairline below.
// The bar has no background of its own.
Item {
    id: bar

    required property HeaderBarModel viewModel
    // The recording pill's model; the pill shows while dictation is busy.
    required property RecordingPillModel pillModel

    implicitHeight: row.implicitHeight + 16 + 13

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 16
        anchors.bottomMargin: 13
        spacing: 12

        QuillmarshNoticeIcon {
            objectName: "headerIcon"
            systemName: bar.viewModel.symbol
            tone: QuillmarshStatusTone.Information
        }
        ColumnLayout {
            spacing: 1
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter

            Text {
                objectName: "headerTitle"
                text: bar.viewModel.title
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "headerSubtitle"
                text: bar.viewModel.subtitle
                font.pixelSize: 13
                color: QuillmarshPalette.inkTertiary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        RecordingPill {
            objectName: "headerRecordingPill"
            visible: bar.viewModel.showsRecordingPill
            model: bar.pillModel
        }
    }

    Rectangle {
        objectName: "headerHairline"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 0.75
        color: QuillmarshPalette.hairline
    }
}
