// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// The transcription that runs now: its source, whether the model loads or the
// job runs, Stop while it can still be asked for, an activity bar and the
// service's note.
QuillmarshStatusSurfaceModifier {
    id: card

    required property TranscriptionCardModel viewModel

    tone: QuillmarshStatusTone.Information
    cornerRadius: 16
    padding: 14

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            QuillmarshNoticeIcon {
                systemName: "waveform"
                tone: QuillmarshStatusTone.Information
            }
            Text {
                objectName: "runningTitle"
                Layout.fillWidth: true
                text: card.viewModel.title
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                objectName: "statusWord"
                text: card.viewModel.statusWord
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
            LiquidGhostButtonStyle {
                objectName: "transcriptionStopButton"
                visible: card.viewModel.canStop
                text: qsTr("Stop")
                onClicked: card.viewModel.stop()
            }
        }

        GoldProgressBar {
            Layout.fillWidth: true
            progress: card.viewModel.note
            Layout.preferredHeight: 3
        }

        Text {
            objectName: "runningNote"
            Layout.fillWidth: true
            visible: card.viewModel.note !== ""
            text: card.viewModel.note
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
}
