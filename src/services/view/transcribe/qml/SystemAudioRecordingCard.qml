// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Transcribe

// A running system-audio recording on its danger surface: the microphone icon
// with a ring that follows the loudness, "REC · <what>", the capture's note,
// and the two ways to end it.
QuillmarshStatusSurfaceModifier {
    id: card

    required property SystemAudioRecordingCardModel viewModel

    tone: QuillmarshStatusTone.Danger
    cornerRadius: 16
    padding: 12

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        Item {
            implicitWidth: 36
            implicitHeight: 36
            Layout.alignment: Qt.AlignVCenter

            QuillmarshNoticeIcon {
                anchors.centerIn: parent
                systemName: "waveform.and.mic"
                tone: QuillmarshStatusTone.Danger
            }
            Rectangle {
                objectName: "levelRing"
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 2
                border.color: Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g,
                                      QuillmarshPalette.danger.b, 0.45)
                scale: card.viewModel.ringScale
                opacity: card.viewModel.ringVisible ? 0.8 : 0
                Behavior on scale {
                    enabled: !Appearance.reduceMotion
                    NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                }
                Behavior on opacity {
                    enabled: !Appearance.reduceMotion
                    NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                }
            }
        }

        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            RowLayout {
                spacing: 6
                Rectangle {
                    implicitWidth: 6
                    implicitHeight: 6
                    radius: 3
                    color: QuillmarshPalette.danger
                }
                Text {
                    objectName: "recordingTitle"
                    text: card.viewModel.title
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 2
                    color: QuillmarshPalette.ink
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Text {
                objectName: "recordingNote"
                text: card.viewModel.note
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                maximumLineCount: 1
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        QuillmarshDestructiveButtonStyle {
            objectName: "discardButton"
            text: qsTr("Discard")
            icon.name: "xmark"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            Basic.ToolTip.text: qsTr("Stop and throw this recording away — nothing is transcribed or saved")
            Basic.ToolTip.visible: hovered
            Basic.ToolTip.delay: 600
            onClicked: card.viewModel.discard()
        }
        LiquidGoldButtonStyle {
            objectName: "stopAndTranscribeButton"
            text: qsTr("Stop & Transcribe")
            icon.name: "stop.fill"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: card.viewModel.stopAndTranscribe()
        }
    }
}
