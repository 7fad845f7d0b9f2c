// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Models

// One card per running model download, in the download centre's order: what
// is downloaded, how far it is, Cancel when the download can stop, the button
// that shows where the model goes, and a short note.
ColumnLayout {
    id: cards

    required property ModelDownloadCardModel viewModel

    visible: viewModel.shown
    spacing: 16

    Repeater {
        model: cards.viewModel.cards

        delegate: QuillmarshStatusSurfaceModifier {
            id: card

            required property string cardId
            required property string title
            required property string percentText
            required property bool determinate
            required property real fraction
            required property bool canCancel
            required property string destinationText
            required property string note

            objectName: "modelDownloadCard"
            Layout.fillWidth: true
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
                        systemName: "arrow.down.circle.fill"
                        tone: QuillmarshStatusTone.Information
                    }
                    Text {
                        objectName: "title"
                        Layout.fillWidth: true
                        text: card.title
                        elide: Text.ElideRight
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    Text {
                        objectName: "percent"
                        visible: card.percentText !== ""
                        text: card.percentText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.toneColors[QuillmarshStatusTone.Information]
                    }
                    LiquidGhostButtonStyle {
                        objectName: "cancelButton"
                        visible: card.canCancel
                        text: qsTr("Cancel download")
                        icon.name: "stop.circle.fill"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        onClicked: cards.viewModel.cancel(card.cardId)
                    }
                }

                GoldProgressBar {
                    objectName: "indeterminate"
                    visible: !card.determinate
                    Layout.fillWidth: true
                    implicitHeight: 4
                }
                Rectangle {
                    objectName: "progressTrack"
                    visible: card.determinate
                    Layout.fillWidth: true
                    implicitHeight: 4
                    radius: 2
                    color: QuillmarshPalette.hairline

                    Rectangle {
                        objectName: "progressFill"
                        width: parent.width * Math.max(0, Math.min(1, card.fraction))
                        height: parent.height
                        radius: 2
                        color: QuillmarshPalette.toneColors[QuillmarshStatusTone.Information]
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    LiquidGhostButtonStyle {
                        objectName: "revealButton"
                        text: qsTr("Show in the file manager")
                        icon.name: "folder"
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        Basic.ToolTip.text: qsTr("Reveal the folder this model is being saved to")
                        Basic.ToolTip.visible: hovered
                        onClicked: cards.viewModel.reveal(card.cardId)
                    }
                    Text {
                        objectName: "destination"
                        Layout.fillWidth: true
                        visible: card.destinationText !== ""
                        text: card.destinationText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font.family: "monospace"
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkTertiary
                    }
                }

                Text {
                    objectName: "note"
                    Layout.fillWidth: true
                    visible: card.note !== ""
                    text: card.note
                    wrapMode: Text.WordWrap
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }
    }
}
