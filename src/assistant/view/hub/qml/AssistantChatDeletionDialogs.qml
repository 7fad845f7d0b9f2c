// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The chat screen's two confirmations: deleting the selected conversation,
// and deleting one item (a question, an answer, a chat file, the chat's
// contents or the live transcript). Nothing is deleted before "Delete";
// Escape and "Cancel" leave everything as it was.
Item {
    id: dialogs

    required property AssistantHubViewModel viewModel

    component ConfirmationDialog: QuillmarshDialog {
        id: confirmation
        property string message
        property bool wanted: false
        signal cancelled()
        signal confirmed()
        width: Math.min(440, (parent ? parent.width : 440) - 48)
        x: ((parent ? parent.width : width) - width) / 2
        y: Math.max(24, ((parent ? parent.height : height) - height) / 3)
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
        onClosed: if (wanted) cancelled()
        background: Rectangle {
            radius: 14
            color: QuillmarshPalette.surface
            border.color: QuillmarshPalette.hairline
        }
        header: Text {
            topPadding: 18
            leftPadding: 18
            rightPadding: 18
            text: confirmation.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            textFormat: Text.PlainText
            objectName: "deletionMessage"
            width: confirmation.availableWidth
            text: confirmation.message
            wrapMode: Text.Wrap
            color: QuillmarshPalette.ink
            Accessible.name: text
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "cancelDeletionButton"
                role: ButtonRole.Cancel
                Layout.bottomMargin: 18
                text: qsTr("Cancel")
                onClicked: confirmation.cancelled()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "confirmDeletionButton"
                role: ButtonRole.Destructive
                Layout.bottomMargin: 18
                Layout.rightMargin: 18
                text: qsTr("Delete")
                onClicked: confirmation.confirmed()
            }
        }
    }

    ConfirmationDialog {
        objectName: "deleteConversationDialog"
        parent: dialogs.parent
        title: qsTr("Delete conversation?")
        message: qsTr("Messages and chat files will be deleted. Original files and saved research in the library are kept.")
        wanted: dialogs.viewModel.confirmDeleteConversation
        onCancelled: dialogs.viewModel.confirmDeleteConversation = false
        onConfirmed: dialogs.viewModel.deleteSelectedConversation()
    }

    ConfirmationDialog {
        objectName: "chatDeletionDialog"
        parent: dialogs.parent
        title: dialogs.viewModel.deletion.chatDeletionTitle
        message: dialogs.viewModel.deletion.chatDeletionMessage
        wanted: dialogs.viewModel.deletion.hasChatDeletion
        onCancelled: dialogs.viewModel.deletion.cancelChatDeletion()
        onConfirmed: dialogs.viewModel.deletion.confirmChatDeletion()
    }
}
