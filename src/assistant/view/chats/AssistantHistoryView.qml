// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The chat history sheet: the chats kept on this computer, found by name or
// project label, narrowed to one project, opened, edited or deleted one at a
// time or several at once, each deletion after a question. The host creates
// the model with the chat store and opens the sheet; "Done", Escape or opening
// a chat closes it and reports `closeRequested`. `conversationChosen` names
// the chat opened; `editorRequested` asks the host for the chat editor (an
// empty `conversationID` is a new chat).
QuillmarshPopup {
    id: sheet
    objectName: "assistantHistoryView"

    required property AssistantHistorySheetModel sheetModel

    signal closeRequested()
    signal conversationChosen(string conversationID)
    signal editorRequested(string editorID, string conversationID, string initialProject)

    // The sheet's fixed size.
    width: 660
    height: 510
    background: QuillmarshContentSurfaceModifier { cornerRadius: 22 }

    Connections {
        target: sheet.sheetModel
        function onCloseRequested() {
            sheet.close()
            sheet.closeRequested()
        }
        function onConversationChosen(conversationID) { sheet.conversationChosen(conversationID) }
        function onEditorRequested(editorID, conversationID, initialProject) {
            sheet.editorRequested(editorID, conversationID, initialProject)
        }
    }

    contentItem: ColumnLayout {
        spacing: 16

        QuillmarshSheetHeader {
            Layout.topMargin: 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            systemImage: "clock.arrow.circlepath"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Chat history")
            trailing: RowLayout {
                spacing: 10
                LiquidGoldButtonStyle {
                    objectName: "historyNewChat"
                    text: qsTr("New chat")
                    icon.name: "plus"
                    enabled: sheet.sheetModel.canChangeChats
                    onClicked: sheet.sheetModel.newChat()
                }
                LiquidGhostButtonStyle {
                    objectName: "historyDone"
                    text: qsTr("Done")
                    role: ButtonRole.Cancel
                    onClicked: sheet.sheetModel.close()
                }
            }
        }

        RowLayout {
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            spacing: 12
            QuillmarshTextFieldStyle {
                objectName: "historySearch"
                Layout.fillWidth: true
                placeholderText: qsTr("Search chats or projects")
                Accessible.name: qsTr("Search chats or projects")
                text: sheet.sheetModel.query
                onTextEdited: sheet.sheetModel.query = text
            }
            LiquidGhostButtonStyle {
                id: projectButton
                objectName: "historyProjectMenu"
                Layout.maximumWidth: 190
                text: sheet.sheetModel.projectMenuLabel
                icon.name: "folder"
                Accessible.name: text
                onClicked: projectMenu.open()
                // The label keeps to one line within the button's 190 points.
                contentItem: RowLayout {
                    spacing: 6
                    SymbolImage {
                        systemName: projectButton.icon.name
                        size: projectButton.font.pixelSize
                        color: projectButton.foreground
                    }
                    Text {
                        objectName: "projectMenuLabel"
                        Layout.maximumWidth: 190 - projectButton.leftPadding - projectButton.rightPadding
                                             - projectButton.font.pixelSize - 6
                        text: projectButton.text
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: projectButton.font
                        color: projectButton.foreground
                    }
                }

                QuillmarshMenu {
                    id: projectMenu
                    objectName: "historyProjects"
                    y: projectButton.height + 4
                    QuillmarshMenuItem {
                        text: qsTr("All projects")
                        onTriggered: sheet.sheetModel.clearProjectFilter()
                    }
                    Instantiator {
                        model: sheet.sheetModel.projects
                        delegate: QuillmarshMenuItem {
                            required property string label
                            text: label
                            onTriggered: sheet.sheetModel.setProjectFilter(label)
                        }
                        onObjectAdded: (index, object) => projectMenu.insertItem(index + 1, object)
                        onObjectRemoved: (index, object) => projectMenu.removeItem(object)
                    }
                }
            }
        }

        Text {
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            text: qsTr("Chats stay on this computer. Project labels organize them; each chat keeps its own context and instructions.")
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: QuillmarshPalette.inkSecondary
        }

        RowLayout {
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            spacing: 12
            LiquidGhostButtonStyle {
                objectName: "historySelectionMode"
                text: sheet.sheetModel.isSelecting ? qsTr("Done selecting") : qsTr("Select chats")
                enabled: sheet.sheetModel.canChangeChats
                onClicked: sheet.sheetModel.toggleSelectionMode()
            }
            LiquidGhostButtonStyle {
                objectName: "historySelectVisible"
                visible: sheet.sheetModel.isSelecting
                text: qsTr("Select visible")
                enabled: sheet.sheetModel.canChangeChats
                onClicked: sheet.sheetModel.selectVisible()
            }
            Item { Layout.fillWidth: true }
            QuillmarshDestructiveButtonStyle {
                objectName: "historyDeleteSelected"
                visible: sheet.sheetModel.isSelecting
                text: sheet.sheetModel.deleteSelectedLabel
                icon.name: "trash"
                role: ButtonRole.Destructive
                enabled: sheet.sheetModel.selectionCount > 0 && sheet.sheetModel.canChangeChats
                onClicked: sheet.sheetModel.requestDeleteSelected()
            }
        }

        Text {
            objectName: "historyFailure"
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            visible: sheet.sheetModel.failureText !== ""
            text: sheet.sheetModel.failureText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: QuillmarshPalette.danger
        }

        ListView {
            id: list
            objectName: "historyList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: 24
            leftMargin: 24
            rightMargin: 24
            clip: true
            spacing: 8
            model: sheet.sheetModel.conversations
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            Text {
                objectName: "noChats"
                visible: sheet.sheetModel.isEmpty
                anchors.horizontalCenter: parent.horizontalCenter
                y: 32
                text: qsTr("No matching chats")
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }

            delegate: QuillmarshContentSurfaceModifier {
                id: row
                required property string conversationID
                required property string title
                required property string project
                required property string dateText
                required property bool isOpen
                required property bool isChecked
                required property string selectLabel
                required property string editLabel
                required property string deleteLabel

                width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
                cornerRadius: 14
                padding: 14

                contentItem: RowLayout {
                    spacing: 12
                    AssistantChatCheckBox {
                        objectName: "chatCheck"
                        visible: sheet.sheetModel.isSelecting
                        checked: row.isChecked
                        enabled: sheet.sheetModel.canChangeChats
                        accessibleName: row.selectLabel
                        onToggled: sheet.sheetModel.setChecked(row.conversationID, checked)
                    }
                    AbstractButton {
                        id: openButton
                        objectName: "openChat"
                        Layout.fillWidth: true
                        enabled: sheet.sheetModel.canChangeChats
                        opacity: enabled ? 1 : 0.46
                        Accessible.name: row.title
                        onClicked: sheet.sheetModel.openConversation(row.conversationID)
                        contentItem: RowLayout {
                            spacing: 10
                            SymbolImage {
                                systemName: row.isOpen ? "bubble.left.fill" : "bubble.left"
                                size: 18
                                color: QuillmarshPalette.accent
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 5
                                Text {
                                    Layout.fillWidth: true
                                    text: row.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    color: QuillmarshPalette.ink
                                }
                                RowLayout {
                                    spacing: 6
                                    SymbolImage {
                                        visible: row.project !== ""
                                        systemName: "folder"
                                        size: 11
                                        color: QuillmarshPalette.inkSecondary
                                    }
                                    Text {
                                        visible: row.project !== ""
                                        Layout.maximumWidth: 260
                                        text: row.project
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: 11
                                        color: QuillmarshPalette.inkSecondary
                                    }
                                    Text {
                                        text: row.dateText
                                        font.pixelSize: 11
                                        color: QuillmarshPalette.inkSecondary
                                    }
                                }
                            }
                        }
                        background: Item {}
                        QuillmarshFocusRing {
                            cornerRadius: 8
                            shown: openButton.visualFocus
                        }
                    }
                    QuillmarshNeutralIconButtonStyle {
                        objectName: "editChat"
                        size: 32
                        icon.name: "pencil"
                        enabled: sheet.sheetModel.canChangeChats
                        ToolTip.text: qsTr("Edit chat")
                        ToolTip.visible: hovered
                        Accessible.name: row.editLabel
                        onClicked: sheet.sheetModel.editConversation(row.conversationID)
                    }
                    QuillmarshNeutralIconButtonStyle {
                        objectName: "deleteChat"
                        size: 32
                        icon.name: "trash"
                        enabled: sheet.sheetModel.canChangeChats
                        ToolTip.text: qsTr("Delete conversation")
                        ToolTip.visible: hovered
                        Accessible.name: row.deleteLabel
                        onClicked: sheet.sheetModel.requestDelete(row.conversationID)
                    }
                }
            }
        }
    }

    AssistantChatDeletionDialog {
        objectName: "chatDeletion"
        shown: sheet.sheetModel.hasPendingDeletion
        title: qsTr("Delete conversation?")
        message: sheet.sheetModel.deletionMessage
        onCancelled: sheet.sheetModel.cancelDeletion()
        onConfirmed: sheet.sheetModel.confirmDeletion()
    }

    AssistantChatDeletionDialog {
        objectName: "bulkDeletion"
        shown: sheet.sheetModel.hasPendingBulkDeletion
        title: qsTr("Delete selected chats?")
        message: sheet.sheetModel.bulkDeletionMessage
        onCancelled: sheet.sheetModel.cancelBulkDeletion()
        onConfirmed: sheet.sheetModel.confirmBulkDeletion()
    }
}
