// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The chat files sheet: the copies of the documents and images attached to
// the selected chat, newest first, each with a "Delete from chat" that asks
// first. The host creates the model with the chat store and opens the sheet;
// "Done" or Escape closes it and reports `closeRequested`.
QuillmarshPopup {
    id: sheet
    objectName: "assistantFilesView"

    required property AssistantFilesSheetModel sheetModel

    signal closeRequested()

    // The sheet's fixed size.
    width: 610
    height: 440
    background: QuillmarshContentSurfaceModifier { cornerRadius: 22 }

    Connections {
        target: sheet.sheetModel
        function onCloseRequested() {
            sheet.close()
            sheet.closeRequested()
        }
    }

    contentItem: ColumnLayout {
        spacing: 16

        QuillmarshSheetHeader {
            Layout.topMargin: 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            systemImage: "paperclip"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Chat files")
            trailing: LiquidGhostButtonStyle {
                objectName: "filesDone"
                text: qsTr("Done")
                role: ButtonRole.Cancel
                onClicked: sheet.sheetModel.close()
            }
        }

        Text {
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            text: qsTr("These copies belong to this chat. Original files and sources saved in the research library are managed separately.")
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: QuillmarshPalette.inkSecondary
        }

        ListView {
            id: list
            objectName: "filesList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: 24
            leftMargin: 24
            rightMargin: 24
            clip: true
            spacing: 10
            model: sheet.sheetModel.files
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            Text {
                objectName: "noFiles"
                visible: sheet.sheetModel.isEmpty
                anchors.horizontalCenter: parent.horizontalCenter
                y: 32
                text: qsTr("No chat files")
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }

            delegate: QuillmarshContentSurfaceModifier {
                id: row
                required property string fileID
                required property string displayName
                required property string symbol
                required property string dateText
                required property string deleteLabel
                required property string failureText

                width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
                cornerRadius: 12
                padding: 12

                contentItem: RowLayout {
                    spacing: 12
                    SymbolImage {
                        systemName: row.symbol
                        size: 18
                        color: QuillmarshPalette.accent
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: row.displayName
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                        }
                        Text {
                            Layout.fillWidth: true
                            text: row.dateText
                            font.pixelSize: 11
                            color: QuillmarshPalette.inkSecondary
                        }
                        Text {
                            objectName: "fileFailure"
                            Layout.fillWidth: true
                            visible: row.failureText !== ""
                            text: row.failureText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 11
                            color: QuillmarshPalette.danger
                        }
                    }
                    QuillmarshDestructiveButtonStyle {
                        objectName: "deleteFile"
                        text: qsTr("Delete from chat")
                        icon.name: "trash"
                        role: ButtonRole.Destructive
                        enabled: sheet.sheetModel.canDelete
                        Accessible.name: row.deleteLabel
                        onClicked: sheet.sheetModel.requestDelete(row.fileID)
                    }
                }
            }
        }
    }

    AssistantChatDeletionDialog {
        objectName: "fileDeletion"
        shown: sheet.sheetModel.hasPendingDeletion
        title: qsTr("Delete file from chat?")
        message: sheet.sheetModel.deletionMessage
        onCancelled: sheet.sheetModel.cancelDeletion()
        onConfirmed: sheet.sheetModel.confirmDeletion()
    }
}
