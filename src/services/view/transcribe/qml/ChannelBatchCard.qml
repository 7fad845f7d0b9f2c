// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The activity center's channel batch card: the channel, its counter, a bar,
// the note and the actions that fit the batch, above the queued videos. The
// warning tone marks a batch with a failed video.
QuillmarshStatusSurfaceModifier {
    id: card

    required property ChannelBatchCardModel viewModel
    readonly property int cardTone: viewModel.isWarning ? QuillmarshStatusTone.Warning
                                                        : QuillmarshStatusTone.Information

    visible: viewModel.shown
    tone: cardTone
    cornerRadius: 16
    padding: 12

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            QuillmarshNoticeIcon {
                systemName: "square.stack.3d.down.forward.fill"
                tone: card.cardTone
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 3
                ActivityCardHeader {
                    Layout.fillWidth: true
                    title: qsTr("CHANNEL BATCH")
                    tone: card.cardTone
                    subject: card.viewModel.channelText
                    Text {
                        objectName: "counter"
                        visible: card.viewModel.counterText !== ""
                        text: card.viewModel.counterText
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        color: QuillmarshPalette.inkSecondary
                    }
                }
                ActivityProgressCapsule {
                    objectName: "progress"
                    Layout.fillWidth: true
                    tone: card.cardTone
                    fraction: card.viewModel.fraction
                }
                Text {
                    objectName: "note"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: card.viewModel.noteText
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            LiquidGhostButtonStyle {
                objectName: "stopButton"
                visible: card.viewModel.isRunning
                text: qsTr("Stop")
                icon.name: "stop.fill"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                onClicked: card.viewModel.stop()
            }
            LiquidGoldButtonStyle {
                objectName: "retryButton"
                visible: card.viewModel.showsRetry
                text: qsTr("Retry failed")
                icon.name: "arrow.clockwise"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                onClicked: card.viewModel.retryFailed()
            }
            HelpTip {
                visible: !card.viewModel.isRunning
                text: card.viewModel.openLibraryHelp
                LiquidGhostButtonStyle {
                    objectName: "openLibraryButton"
                    enabled: card.viewModel.canOpenLibrary
                    text: qsTr("Open in Library")
                    icon.name: "books.vertical"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    Accessible.description: card.viewModel.openLibraryHelp
                    onClicked: card.viewModel.openInLibrary()
                }
            }
            HelpTip {
                visible: !card.viewModel.isRunning
                text: qsTr("Remove the finished batch from Activity (transcripts stay in the Library)")
                QuillmarshNeutralIconButtonStyle {
                    objectName: "removeButton"
                    size: 34
                    icon.name: "xmark"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    Accessible.name: qsTr("Remove the finished batch from Activity (transcripts stay in the Library)")
                    onClicked: card.viewModel.remove()
                }
            }
        }
        QuillmarshTranscriptionQueueView {
            Layout.fillWidth: true
            viewModel: card.viewModel.queue
        }
    }
}
