// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The conversations menu of the chat screen's header: a new conversation,
// every chat newest first with a check mark on the selected one, and for the
// selected chat its files, clearing it and deleting it (both only ask first).
QuillmarshMenu {
    id: menu

    required property AssistantHubViewModel viewModel

    // Tells the view model where each chat's item sits once the open menu
    // is laid out, numbered in menu order (see AssistantHubViewModel::notePlacement).
    function notePlacements() {
        let number = 0;
        for (let i = 0; i < menu.count; ++i) {
            const entry = menu.itemAt(i);
            if (entry && entry.objectName === "conversationItem")
                menu.viewModel.notePlacement("conversation " + (++number), entry.mapToItem(null, 0, 0, entry.width, entry.height));
        }
    }
    onOpened: placementTimer.restart()
    property Timer placementTimer: Timer { interval: 200; onTriggered: menu.notePlacements() }

    QuillmarshMenuItem {
        objectName: "newConversationItem"
        text: qsTr("New conversation")
        icon.name: "square.and.pencil"
        enabled: menu.viewModel.canCreateConversation
        onTriggered: menu.viewModel.createConversation()
    }
    Basic.MenuSeparator { visible: conversationItems.count > 0; height: visible ? implicitHeight : 0 }
    Instantiator {
        id: conversationItems
        model: menu.viewModel.conversations
        delegate: QuillmarshMenuItem {
            required property string conversationID
            required property string conversationTitle
            required property bool isSelected
            required property bool isAvailable
            objectName: "conversationItem"
            text: conversationTitle
            checked: isSelected
            enabled: isAvailable
            onTriggered: menu.viewModel.selectConversation(conversationID)
        }
        onObjectAdded: (index, object) => menu.insertItem(index + 2, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
    Basic.MenuSeparator { visible: menu.viewModel.hasSelection; height: visible ? implicitHeight : 0 }
    QuillmarshMenuItem {
        objectName: "chatFilesItem"
        visible: menu.viewModel.hasSelection
        text: qsTr("Chat files")
        icon.name: "paperclip"
        onTriggered: menu.viewModel.showChatFiles = true
    }
    QuillmarshMenuItem {
        objectName: "clearChatItem"
        visible: menu.viewModel.hasSelection
        destructive: true
        text: qsTr("Clear chat")
        icon.name: "eraser"
        enabled: menu.viewModel.canClearChat
        onTriggered: menu.viewModel.requestClearChat()
    }
    QuillmarshMenuItem {
        objectName: "deleteConversationItem"
        visible: menu.viewModel.hasSelection
        destructive: true
        text: qsTr("Delete conversation")
        icon.name: "trash"
        enabled: menu.viewModel.canDeleteConversation
        onTriggered: menu.viewModel.requestDeleteConversation()
    }
}
