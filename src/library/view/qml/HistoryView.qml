// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// The library section: the list pane on the left, a divider, and the shown
// transcript's detail on the right; only the empty state while the library
// holds nothing. A failed store operation shows as a banner along the top.
Item {
    id: view

    required property HistoryViewModel viewModel
    readonly property LibraryListModel list: viewModel.list

    implicitWidth: 900
    implicitHeight: 620

    // The empty library.
    Item {
        objectName: "libraryEmptyState"
        anchors.fill: parent
        anchors.margins: 40
        visible: !view.list.hasItems

        ColumnLayout {
            anchors.centerIn: parent
            width: Math.min(parent.width, 380)
            spacing: 12

            SymbolImage {
                systemName: "clock.arrow.circlepath"
                size: 42
                color: QuillmarshPalette.inkTertiary
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: qsTr("No transcripts yet")
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.Medium
                color: QuillmarshPalette.ink
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                objectName: "libraryEmptyMessage"
                text: view.viewModel.emptyMessage
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            LiquidGoldButtonStyle {
                objectName: "openFileButton"
                text: qsTr("Open file or folder")
                icon.name: "plus"
                Accessible.description: qsTr("Add files — transcribe audio or video into the Library")
                Layout.alignment: Qt.AlignHCenter
                onClicked: view.viewModel.requestAddFiles()
            }
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        visible: view.list.hasItems

        LibraryListPane {
            objectName: "libraryListPane"
            viewModel: view.viewModel
            Layout.preferredWidth: 276
            Layout.fillHeight: true
            Layout.leftMargin: 14
            Layout.topMargin: 14
            Layout.bottomMargin: 14
        }

        Rectangle {
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            Layout.leftMargin: 14
            color: QuillmarshPalette.inkSecondary
            opacity: 0.12
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 14

            HistoryDetailView {
                objectName: "historyDetail"
                anchors.fill: parent
                visible: view.list.selectedId !== ""
                viewModel: view.viewModel.detail
                actions: view.viewModel.actions
                player: view.viewModel.player
            }

            ColumnLayout {
                objectName: "detailEmptyState"
                anchors.centerIn: parent
                visible: view.list.selectedId === ""
                spacing: 12

                SymbolImage {
                    systemName: "clock.arrow.circlepath"
                    size: 42
                    color: QuillmarshPalette.inkTertiary
                    Layout.alignment: Qt.AlignHCenter
                }
                Text {
                    objectName: "detailEmptyText"
                    text: view.list.emptyText
                    textFormat: Text.PlainText
                    font.pixelSize: 20
                    font.weight: Font.Medium
                    color: QuillmarshPalette.ink
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }

    // The banner of a failed store operation, 8 below the top and 16 from the sides.
    QuillmarshStatusSurfaceModifier {
        objectName: "librarySaveError"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        visible: view.viewModel.saveError !== ""
        tone: QuillmarshStatusTone.Danger
        cornerRadius: 16
        padding: 12

        RowLayout {
            anchors.fill: parent
            spacing: 12
            QuillmarshNoticeIcon {
                systemName: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Danger
            }
            Text {
                objectName: "librarySaveErrorMessage"
                text: view.viewModel.saveError
                textFormat: Text.PlainText
                font.pixelSize: 13
                color: QuillmarshPalette.ink
                wrapMode: Text.Wrap
                maximumLineCount: 2
                Layout.fillWidth: true
            }
            QuillmarshNeutralIconButtonStyle {
                objectName: "dismissLibrarySaveError"
                size: 34
                icon.name: "xmark"
                Accessible.name: qsTr("Dismiss")
                onClicked: view.viewModel.dismissSaveError()
            }
        }
    }

    LibraryConfirmation {
        objectName: "clearAllConfirmation"
        shown: view.viewModel.showClearConfirm
        title: qsTr("Clear all history?")
        message: qsTr("This moves saved results to the Trash. You can undo the deletion.")
        destructiveTitle: qsTr("Delete All")
        cancelTitle: qsTr("Cancel")
        onConfirmed: view.viewModel.confirmClearAll()
        onCancelled: view.viewModel.cancelClearAll()
    }

    LibraryConfirmation {
        objectName: "discardConfirmation"
        shown: view.viewModel.showDiscardConfirm
        title: qsTr("Discard changes?")
        message: qsTr("Your edits to this transcript will be lost.")
        destructiveTitle: qsTr("Discard")
        cancelTitle: qsTr("Keep Editing")
        onConfirmed: view.viewModel.confirmDiscard()
        onCancelled: view.viewModel.keepEditing()
    }
}
