// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Speech
import Quillmarsh.Transcribe

// The transcribe section, top to bottom: the drop zone, the link row, the
// "In progress" heading with the batch's controls, the last job's card and
// the saved-video card, the batch queue, the recent results and the
// automation hint, in one column at most 900 wide, scrolled as a whole.
Basic.ScrollView {
    id: pane

    required property TranscribePaneModel viewModel

    implicitWidth: 900
    implicitHeight: 760
    contentWidth: availableWidth
    Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AsNeeded

    ColumnLayout {
        id: column
        x: Math.max(24, (pane.availableWidth - width) / 2)
        y: 24
        width: Math.min(900, pane.availableWidth - 48)
        spacing: 13

        TranscribeDropZone {
            objectName: "dropZone"
            Layout.fillWidth: true
            viewModel: pane.viewModel
        }

        TranscribeLinkRow {
            objectName: "linkRow"
            Layout.fillWidth: true
            viewModel: pane.viewModel
        }

        RowLayout {
            objectName: "inProgressRow"
            visible: pane.viewModel.showsInProgress
            Layout.fillWidth: true
            spacing: 12

            QuillmarshSectionHeading {
                Layout.topMargin: 8
                title: pane.viewModel.inProgressTitle
                subtitle: pane.viewModel.inProgressSubtitle
            }
            Item { Layout.fillWidth: true }
            RowLayout {
                objectName: "batchControls"
                visible: pane.viewModel.showsBatchControls
                spacing: 8

                HelpTip {
                    visible: pane.viewModel.queue.isRunning
                    text: pane.viewModel.batchStopHelp
                    QuillmarshDestructiveButtonStyle {
                        objectName: "batchStop"
                        text: qsTr("Stop")
                        icon.name: "stop.fill"
                        font.pixelSize: 11
                        onClicked: pane.viewModel.queue.stop()
                    }
                }
                HelpTip {
                    visible: !pane.viewModel.queue.isRunning && pane.viewModel.queue.showsRetry
                    text: pane.viewModel.batchRetryHelp
                    LiquidGoldButtonStyle {
                        objectName: "batchRetry"
                        text: qsTr("Retry failed")
                        icon.name: "arrow.clockwise"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        onClicked: pane.viewModel.queue.retryFailed()
                    }
                }
                HelpTip {
                    visible: !pane.viewModel.queue.isRunning
                    text: pane.viewModel.queue.openLibraryHelp
                    LiquidGhostButtonStyle {
                        objectName: "batchOpenLibrary"
                        text: qsTr("Open in Library")
                        icon.name: "books.vertical"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        enabled: pane.viewModel.queue.canOpenLibrary
                        onClicked: pane.viewModel.queue.openInLibrary()
                    }
                }
                HelpTip {
                    visible: !pane.viewModel.queue.isRunning
                    text: qsTr("Remove the finished batch from this list (transcripts stay in the Library)")
                    LiquidGhostButtonStyle {
                        objectName: "batchClear"
                        text: qsTr("Clear")
                        icon.name: "xmark"
                        font.pixelSize: 11
                        onClicked: pane.viewModel.queue.clear()
                    }
                }
            }
        }

        LastJobCard {
            objectName: "lastJobCard"
            Layout.fillWidth: true
            viewModel: pane.viewModel.lastJob
        }

        DownloadedResultCard {
            objectName: "savedVideoCard"
            Layout.fillWidth: true
            viewModel: pane.viewModel.savedVideo
        }

        QuillmarshTranscriptionQueueView {
            objectName: "batchQueue"
            Layout.fillWidth: true
            viewModel: pane.viewModel.queue
        }

        ColumnLayout {
            objectName: "recentResults"
            Layout.fillWidth: true
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                QuillmarshSectionHeading {
                    Layout.topMargin: 8
                    title: pane.viewModel.recentResultsTitle
                }
                Item { Layout.fillWidth: true }
                T.AbstractButton {
                    id: dubbingEntry
                    objectName: "dubbingButton"
                    visible: dubbingSheet.available
                    Layout.rightMargin: 12
                    implicitWidth: dubbingText.implicitWidth
                    implicitHeight: dubbingText.implicitHeight
                    Accessible.name: dubbingText.text
                    onClicked: dubbingSheet.present("")
                    Text {
                        id: dubbingText
                        text: qsTr("Dub a recording…")
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.accent
                    }
                    QuillmarshFocusRing {
                        cornerRadius: 4
                        shown: dubbingEntry.visualFocus
                    }
                }
                T.AbstractButton {
                    id: openLibrary
                    objectName: "openLibraryButton"
                    implicitWidth: openLibraryText.implicitWidth
                    implicitHeight: openLibraryText.implicitHeight
                    Accessible.name: pane.viewModel.openLibraryTitle
                    onClicked: pane.viewModel.showLibrary()
                    Text {
                        id: openLibraryText
                        text: pane.viewModel.openLibraryTitle
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.accent
                    }
                    QuillmarshFocusRing {
                        cornerRadius: 4
                        shown: openLibrary.visualFocus
                    }
                }
            }
            RecentHistoryStrip {
                objectName: "recentStrip"
                Layout.fillWidth: true
                viewModel: pane.viewModel.recent
            }
        }

        // The hint's sentence ends in the link, so both show only once
        // Settings has the automation pane.
        RowLayout {
            objectName: "automationHint"
            visible: pane.viewModel.automationLinkShown
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            Layout.bottomMargin: 24
            spacing: 6

            SymbolImage {
                systemName: "gearshape.2"
                size: 10
                color: QuillmarshPalette.inkTertiary
            }
            Text {
                text: pane.viewModel.automationText
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
            T.AbstractButton {
                id: automationLink
                objectName: "automationLink"
                implicitWidth: automationText.implicitWidth
                implicitHeight: automationText.implicitHeight
                Accessible.name: pane.viewModel.automationLinkTitle
                onClicked: pane.viewModel.openAutomationSettings()
                Text {
                    id: automationText
                    text: pane.viewModel.automationLinkTitle
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.accent
                }
                QuillmarshFocusRing {
                    cornerRadius: 4
                    shown: automationLink.visualFocus
                }
            }
        }
    }

    // The dubbing sheet, opened empty from the pane.
    DubbingSheet {
        id: dubbingSheet
        objectName: "dubbingSheet"
    }

    // The format picker of "Save video only…", while the window presents it.
    QuillmarshPopup {
        id: formatPicker
        objectName: "formatPicker"
        closePolicy: T.Popup.CloseOnPressOutside
        visible: pane.viewModel.formatPicker !== null
        background: Rectangle {
            radius: 18
            color: QuillmarshPalette.surface
            border.width: 0.75
            border.color: QuillmarshPalette.hairline
        }
        contentItem: Loader {
            active: pane.viewModel.formatPicker !== null
            sourceComponent: DownloadOptionsSheet {
                viewModel: pane.viewModel.formatPicker
            }
        }
        // Escape or a click beside the sheet closes it as Cancel does.
        onClosed: {
            if (pane.viewModel.formatPicker !== null)
                pane.viewModel.formatPicker.cancel();
        }
    }
}
