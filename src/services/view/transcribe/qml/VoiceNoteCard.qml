// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The voice-note card of the record pane: the round record button, the
// dictation controller's permission notice, the two text lines and, while
// recording, the level meter and the cancel button.
QuillmarshContentSurfaceModifier {
    id: card

    required property VoiceNoteCardModel viewModel
    readonly property color accent: QuillmarshPalette.accent
    readonly property color red: QuillmarshPalette.danger

    function faded(colour, alpha) {
        return Qt.rgba(colour.r, colour.g, colour.b, alpha)
    }

    cornerRadius: 18
    leftPadding: 24
    rightPadding: 24
    topPadding: 28
    bottomPadding: 28

    Rectangle {
        objectName: "recordingBorder"
        parent: card
        z: 1
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: 1
        border.color: card.viewModel.isRecording ? card.faded(card.red, 0.32) : "transparent"
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 16

        // The tip follows the state and, while dictation is not part of the
        // build, says why the button is off.
        HelpTip {
            Layout.alignment: Qt.AlignHCenter
            text: card.viewModel.buttonTooltip
            Basic.Button {
                id: recordButton
                objectName: "recordButton"
                enabled: card.viewModel.isAvailable && !card.viewModel.isTranscribing
                padding: 0
                flat: true
                implicitWidth: 64
                implicitHeight: 64
                Accessible.name: card.viewModel.accessibleName
                Accessible.description: card.viewModel.accessibleHint
                onClicked: card.viewModel.toggle()

                // Where the button sits in the window, for scripts that drive it.
                Timer {
                    interval: 1000
                    repeat: true
                    running: recordButton.visible
                    onTriggered: card.viewModel.notePlacement("record button",
                        recordButton.mapToItem(null, 0, 0, recordButton.width, recordButton.height))
                }

                QuillmarshFocusRing {
                    cornerRadius: 32
                    shown: recordButton.visualFocus
                }

                background: Rectangle {
                    radius: 32
                    color: card.viewModel.isRecording ? card.faded(card.red, 0.18) : card.faded(card.accent, 0.12)
                    border.width: 1
                    border.color: card.viewModel.isRecording ? card.faded(card.red, 0.45) : card.faded(card.accent, 0.25)
                }
                contentItem: Item {
                    SymbolImage {
                        anchors.centerIn: parent
                        visible: card.viewModel.buttonIcon !== ""
                        systemName: card.viewModel.buttonIcon !== "" ? card.viewModel.buttonIcon : "mic.fill"
                        size: card.viewModel.isRecording ? 22 : 25
                        color: card.viewModel.isRecording ? card.red : card.accent
                    }
                    Basic.BusyIndicator {
                        anchors.centerIn: parent
                        visible: card.viewModel.isTranscribing
                        running: visible && !Appearance.reduceMotion
                        implicitWidth: 28
                        implicitHeight: 28
                        palette.dark: card.accent
                    }
                }
            }
        }

        QuillmarshStatusSurfaceModifier {
            objectName: "permissionNotice"
            visible: card.viewModel.permissionNeeded
            tone: QuillmarshStatusTone.Danger
            cornerRadius: 16
            padding: 12
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 12
                QuillmarshNoticeIcon {
                    systemName: "exclamationmark.triangle.fill"
                    tone: QuillmarshStatusTone.Danger
                }
                Text {
                    objectName: "permissionMessage"
                    text: card.viewModel.permissionMessage
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                LiquidGhostButtonStyle {
                    objectName: "tryAgainButton"
                    text: qsTr("Try again")
                    onClicked: card.viewModel.toggle()
                }
            }
        }

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Text {
                objectName: "voiceNoteTitle"
                text: card.viewModel.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Text {
                objectName: "voiceNoteSubtitle"
                text: card.viewModel.subtitle
                font.pixelSize: 12
                color: QuillmarshPalette.inkTertiary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        Item {
            objectName: "levelMeter"
            visible: card.viewModel.isRecording
            implicitWidth: 260
            implicitHeight: 6
            Layout.alignment: Qt.AlignHCenter

            Rectangle {
                anchors.fill: parent
                radius: 3
                color: card.faded(QuillmarshPalette.ink, 0.07)
            }
            Rectangle {
                objectName: "levelFill"
                height: parent.height
                width: parent.width * card.viewModel.meterFraction
                radius: 3
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: card.accent }
                    GradientStop { position: 1; color: card.red }
                }
                Behavior on width {
                    enabled: !Appearance.reduceMotion
                    NumberAnimation { duration: 100 }
                }
            }
        }

        QuillmarshDestructiveButtonStyle {
            objectName: "cancelRecordingButton"
            visible: card.viewModel.isRecording
            text: qsTr("Cancel — discard recording")
            Layout.alignment: Qt.AlignHCenter
            onClicked: card.viewModel.cancel()
        }
    }
}
