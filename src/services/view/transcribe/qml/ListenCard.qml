// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The activity center's listen mode card: the source being listened to, the
// controller's status line and Stop. Shown only while listen mode runs.
QuillmarshStatusSurfaceModifier {
    id: card

    required property ListenCardModel viewModel

    visible: viewModel.shown
    tone: QuillmarshStatusTone.Information
    cornerRadius: 16
    padding: 12

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        QuillmarshNoticeIcon {
            systemName: "ear.and.waveform"
            tone: QuillmarshStatusTone.Information
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            ActivityCardHeader {
                Layout.fillWidth: true
                title: qsTr("LISTEN MODE")
                tone: QuillmarshStatusTone.Information
                subject: card.viewModel.sourceText
            }
            Text {
                objectName: "statusLine"
                Layout.fillWidth: true
                text: card.viewModel.statusText
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        LiquidGhostButtonStyle {
            objectName: "stopButton"
            text: qsTr("Stop")
            icon.name: "stop.fill"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: card.viewModel.stop()
        }
    }
}
