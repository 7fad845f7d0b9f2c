// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe
import Quillmarsh.Models

// The activity center: one scrolling column, at most 900 wide and centred, of
// what runs, waits or failed, in a fixed order, then what finished today.
// Cards that other views provide go where the named spots stand.
Item {
    id: panel

    required property ActivityCenterModel viewModel

    Component.onCompleted: viewModel.setShown(true)
    Component.onDestruction: viewModel.setShown(false)

    Flickable {
        id: scroll
        objectName: "activityScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar { policy: Basic.ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            objectName: "activityColumn"
            width: Math.min(900, Math.max(0, scroll.width - 48))
            x: (scroll.width - width) / 2
            y: 24
            spacing: 16

            QuillmarshContentSurfaceModifier {
                objectName: "emptyState"
                Layout.fillWidth: true
                visible: panel.viewModel.showsEmptyState
                cornerRadius: 18
                topPadding: 48
                bottomPadding: 48

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 10
                    SymbolImage {
                        Layout.alignment: Qt.AlignHCenter
                        systemName: "moon.zzz.fill"
                        size: 30
                        color: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                       QuillmarshPalette.inkSecondary.b, 0.5)
                    }
                    Text {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Nothing running")
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Batches, translations, downloads and Listen Mode will show up here.")
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                }
            }

            LocalWorkCard {
                objectName: "localWorkCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsLocalWork
                viewModel: panel.viewModel.localWork
            }

            ListenCard {
                objectName: "listenCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsListen
                viewModel: panel.viewModel.listenCard
            }
            ChannelBatchCard {
                objectName: "channelBatchCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsChannelBatch
                viewModel: panel.viewModel.channelBatchCard
            }
            // The running job, or the last run's summary; its "Delete results"
            // asks through this panel's confirmation.
            TranslationJobCard {
                objectName: "translationJobCard"
                Layout.fillWidth: true
                visible: panel.viewModel.translationJobCard.shown
                viewModel: panel.viewModel.translationJobCard
            }
            LinkDownloadCard {
                objectName: "linkDownloadCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsLinkDownload
                viewModel: panel.viewModel.linkDownloadCard
            }

            TranscriptionRunningCard {
                objectName: "transcriptionRunningCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsTranscriptionRunning
                viewModel: panel.viewModel.transcription
            }
            TranscriptionFailureCard {
                objectName: "transcriptionFailureCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsTranscriptionFailure
                viewModel: panel.viewModel.transcription
                diagnosticsAvailable: panel.viewModel.canShowDiagnostics
                onDiagnosticsRequested: panel.viewModel.showDiagnostics()
            }

            VideoDownloadCard {
                objectName: "videoDownloadCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsVideoDownload
                viewModel: panel.viewModel.videoDownloadCard
            }
            DownloadedResultCard {
                objectName: "savedVideoCard"
                Layout.fillWidth: true
                visible: panel.viewModel.showsSavedVideo
                viewModel: panel.viewModel.savedVideo
            }

            // One card per model download.
            ModelDownloadCards {
                objectName: "modelDownloadCards"
                Layout.fillWidth: true
                visible: panel.viewModel.showsModelDownloads
                viewModel: panel.viewModel.modelDownloadCards
            }

            // The phone link's task list, a view of the link's own module.
            Loader {
                objectName: "phoneTasks"
                Layout.fillWidth: true
                active: panel.viewModel.showsPhoneTasks
                visible: active
                Component.onCompleted: {
                    if (panel.viewModel.phoneTaskList)
                        setSource(panel.viewModel.phoneTaskListView, { "viewModel": panel.viewModel.phoneTaskList })
                }
            }

            TodayResults {
                objectName: "todayResults"
                Layout.fillWidth: true
                visible: panel.viewModel.showsTodayResults
                viewModel: panel.viewModel
            }
        }
    }

    ActivityDialog {
        id: confirmation
        objectName: "deleteTranslationsConfirmation"
        title: qsTr("Delete translated results?")
        message: qsTr("Generated translations and their verified resume records will move to the Trash. Original files and glossaries are kept.")
        onClosed: if (panel.viewModel.showDeleteTranslations) panel.viewModel.cancelDeleteTranslations()

        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "cancelDeleteTranslations"
                role: ButtonRole.Cancel
                Layout.bottomMargin: 20
                text: qsTr("Cancel")
                onClicked: panel.viewModel.cancelDeleteTranslations()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "confirmDeleteTranslations"
                Layout.bottomMargin: 20
                Layout.rightMargin: 20
                text: qsTr("Move to Trash")
                onClicked: panel.viewModel.confirmDeleteTranslations()
            }
        }
    }
    Binding {
        target: confirmation
        property: "visible"
        value: panel.viewModel.showDeleteTranslations
    }

    ActivityDialog {
        id: errorAlert
        objectName: "deletionErrorAlert"
        title: qsTr("Error")
        message: panel.viewModel.resultDeletionError
        onClosed: if (panel.viewModel.resultDeletionError !== "") panel.viewModel.dismissDeletionError()

        footer: RowLayout {
            Item { Layout.fillWidth: true }
            LiquidGoldButtonStyle {
                Layout.bottomMargin: 20
                Layout.rightMargin: 20
                text: qsTr("OK")
                isDefaultAction: true
                onClicked: panel.viewModel.dismissDeletionError()
            }
        }
    }
    Binding {
        target: errorAlert
        property: "visible"
        value: panel.viewModel.resultDeletionError !== ""
    }
}
