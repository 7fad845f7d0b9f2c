// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services

// The queue of a channel batch: an optional header with the batch's name and
// the actions that fit its state, then one row per video. An empty queue
// shows nothing at all.
ColumnLayout {
    id: queue

    required property TranscriptionQueueViewModel viewModel

    visible: !viewModel.isEmpty
    spacing: 8

    RowLayout {
        objectName: "header"
        visible: queue.viewModel.showsHeader
        spacing: 8
        Layout.fillWidth: true

        Text {
            objectName: "headerTitle"
            text: queue.viewModel.headerTitle
            font.pixelSize: 11
            font.weight: Font.Bold
            font.capitalization: Font.AllUppercase
            font.letterSpacing: 0.8
            color: QuillmarshPalette.inkSecondary
            opacity: 0.8
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        QuillmarshDestructiveButtonStyle {
            objectName: "stopButton"
            visible: queue.viewModel.isRunning
            text: qsTr("Stop")
            icon.name: "stop.fill"
            onClicked: queue.viewModel.stop()
        }
        LiquidGoldButtonStyle {
            objectName: "retryButton"
            visible: queue.viewModel.showsRetry
            text: qsTr("Retry failed")
            icon.name: "arrow.clockwise"
            onClicked: queue.viewModel.retryFailed()
        }
        HelpTip {
            visible: !queue.viewModel.isRunning
            text: queue.viewModel.openLibraryHelp
            LiquidGhostButtonStyle {
                objectName: "openLibraryButton"
                enabled: queue.viewModel.canOpenLibrary
                text: qsTr("Open in Library")
                icon.name: "books.vertical"
                Accessible.description: queue.viewModel.openLibraryHelp
                onClicked: queue.viewModel.openInLibrary()
            }
        }
        HelpTip {
            visible: !queue.viewModel.isRunning
            text: qsTr("Remove the finished batch from this list (transcripts stay in the Library)")
            LiquidGhostButtonStyle {
                objectName: "clearButton"
                text: qsTr("Clear")
                icon.name: "xmark"
                Accessible.description: qsTr("Remove the finished batch from this list (transcripts stay in the Library)")
                onClicked: queue.viewModel.clear()
            }
        }
    }

    ListView {
        objectName: "rows"
        Layout.fillWidth: true
        Layout.fillHeight: true
        implicitHeight: contentHeight
        clip: true
        spacing: 6
        boundsBehavior: Flickable.StopAtBounds
        model: queue.viewModel.rows

        delegate: BatchQueueRow {
            width: ListView.view.width
        }
    }
}
