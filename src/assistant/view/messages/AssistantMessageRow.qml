// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Assistant
import Quillmarsh.Ui

// One message of the transcript: the user's on the trailing side in a tinted
// bubble, the assistant's answers and tool messages on the leading side behind
// the sparkles avatar in a neutral one, at most 720 wide with at least 70
// left free on the far side. The bubble holds the message's content column.
Item {
    id: messageRow

    required property AssistantMessageRowModel row
    required property int index
    // What the controls call; none: nothing happens.
    property AssistantMessageActions actions: null
    // Draws one attachment of the message (see the content column).
    property Component attachmentCard: null
    // Where the newest answer's Copy button and first citation chip sit is
    // told here ("copy button", "citation chip") for scripts that click them.
    property var notePlacement: null
    property bool isNewest: false

    readonly property bool isUser: row.isUser
    readonly property real avatarSpace: isUser ? 0 : 28 + 10
    readonly property real bubbleMaxWidth: Math.max(0, Math.min(720, width - 56 - 70 - avatarSpace))

    objectName: "messageRow"
    width: ListView.view ? ListView.view.width : 0
    implicitHeight: Math.max(bubble.height, isUser ? 0 : 28)
    height: implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: row.plainText

    Rectangle {
        id: avatar
        objectName: "messageAvatar"
        visible: !messageRow.isUser
        x: 28
        width: 28
        height: 28
        radius: 14
        color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
        SymbolImage {
            anchors.centerIn: parent
            systemName: "sparkles"
            size: 11
            color: QuillmarshPalette.accent
        }
    }

    Rectangle {
        id: bubble
        objectName: "messageBubble"
        readonly property real fittedWidth: messageRow.isUser
            ? Math.min(messageRow.bubbleMaxWidth, Math.max(userFit.implicitWidth, content.implicitWidth) + 28)
            : messageRow.bubbleMaxWidth
        x: messageRow.isUser ? messageRow.width - 28 - width : 28 + messageRow.avatarSpace
        width: Math.max(fittedWidth, 60)
        height: content.implicitHeight + 24
        radius: 16
        color: messageRow.isUser
               ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.14)
               : Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.035)
        border.width: 1
        border.color: messageRow.isUser
                      ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.22)
                      : Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.07)

        // The width a user's text wants on one line, for a bubble that fits it.
        Text {
            id: userFit
            visible: false
            textFormat: Text.PlainText
            text: messageRow.isUser ? messageRow.row.plainText : ""
            font.pixelSize: 13
        }

        AssistantMessageContent {
            id: content
            x: 14
            y: 12
            width: bubble.width - 28
            row: messageRow.row
            actions: messageRow.actions
            attachmentCard: messageRow.attachmentCard
        }
    }

    // The newest answer tells where its Copy button and first chip are,
    // whenever they are laid out or moved.
    function notePlacements() {
        if (!messageRow.isNewest || messageRow.isUser || typeof messageRow.notePlacement !== "function")
            return;
        const copy = content.copyButton;
        if (copy && copy.visible && copy.width > 0 && content.parent.visible)
            messageRow.notePlacement("copy button", copy.mapToItem(null, 0, 0, copy.width, copy.height));
        const chip = findChip(content.citationStrip);
        if (chip && content.citationStrip.visible)
            messageRow.notePlacement("citation chip", chip.mapToItem(null, 0, 0, chip.width, chip.height));
    }
    function findChip(item) {
        if (!item)
            return null;
        if (item.objectName === "citationChip")
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findChip(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }
    Timer {
        id: placementTimer
        interval: 150
        onTriggered: messageRow.notePlacements()
    }
    function placementsMoved() {
        if (messageRow.isNewest && !messageRow.isUser)
            placementTimer.restart();
    }
    onYChanged: placementsMoved()
    onWidthChanged: placementsMoved()
    onHeightChanged: placementsMoved()
    onIsNewestChanged: placementsMoved()
    Connections {
        target: messageRow.ListView.view
        function onContentYChanged() { messageRow.placementsMoved() }
    }
}
