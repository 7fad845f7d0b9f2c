// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The selected chat's transcript: the newest messages of the screen's window
// ("Show earlier messages" widens it), the running work, then the bottom
// anchor. It stays on the end while the reader is there, also while a reply
// streams in, and leaves a reader who scrolled up alone; the round button
// then jumps to the latest message.
Item {
    id: transcript

    required property AssistantHubViewModel viewModel
    // Shows one message: the chat's message row.
    property Component messageDelegate: messageRow
    // Draws an attachment of a sent message; none: its name as a line.
    property Component attachmentCard: null

    Component {
        id: messageRow
        AssistantMessageRow {
            actions: transcript.viewModel.messageActions
            attachmentCard: transcript.attachmentCard
            isNewest: index === list.count - 1
            notePlacement: (part, rect) => transcript.viewModel.notePlacement(part, rect)
        }
    }

    ListView {
        id: list
        objectName: "transcriptList"
        anchors.fill: parent
        clip: true
        spacing: 14
        boundsBehavior: Flickable.StopAtBounds
        model: transcript.viewModel.transcript
        delegate: transcript.messageDelegate
        Basic.ScrollBar.vertical: Basic.ScrollBar { id: scrollBar; policy: Basic.ScrollBar.AlwaysOn }

        header: Item {
            width: list.width
            height: earlier.visible ? earlier.implicitHeight + 22 + 14 : 22
            LiquidGhostButtonStyle {
                id: earlier
                objectName: "showEarlierButton"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 22
                visible: transcript.viewModel.scroll.showsEarlierMessages
                text: qsTr("Show earlier messages")
                onClicked: transcript.viewModel.scroll.showEarlierMessages()
            }
        }
        footer: Column {
            width: list.width
            topPadding: 14
            Item {
                // The running jobs' cards, after the last message.
                objectName: "activeTasksSlot"
                width: parent.width
                implicitHeight: childrenRect.height
                height: implicitHeight
                Loader {
                    width: parent.width
                    active: transcript.viewModel.pieces !== null
                    sourceComponent: AssistantActiveTaskCards {
                        width: parent ? parent.width : 0
                        tasks: transcript.viewModel.pieces.start.taskCards
                    }
                }
            }
            Item { width: 1; height: 21 }
            Item {
                objectName: "chat-bottom-anchor"
                width: parent.width
                height: 1
            }
            AssistantScrollPositionObserver {
                width: parent.width
                height: 0
                onChange: (atBottom) => transcript.viewModel.scroll.updateAtChatBottom(atBottom)
            }
        }

        NumberAnimation {
            id: jump
            target: list
            property: "contentY"
            duration: 200
            easing.type: Easing.OutQuad
        }
        // The newest row can grow after its message changed (its sources,
        // files and actions are laid out a moment later): a reader at the end
        // stays there. The screen's at-the-end flag still holds the value from
        // before the growth at this point, so it tells whether to follow. Only
        // the newest row counts: the list's own estimates of rows further up
        // change its height too while the reader scrolls.
        property real newestRowHeight: 0
        onContentHeightChanged: {
            const newest = list.count > 0 ? list.itemAtIndex(list.count - 1) : null;
            const height = newest ? newest.height : 0;
            const grew = newest !== null && height !== list.newestRowHeight;
            list.newestRowHeight = height;
            if (grew && transcript.viewModel.scroll.atChatBottom && !list.readerScrolls())
                Qt.callLater(list.followEnd);
        }
        // Dragging the scroll bar's handle does not count as the list moving.
        function readerScrolls() {
            return list.moving || scrollBar.pressed || jump.running;
        }
        function followEnd() {
            if (!list.readerScrolls())
                list.positionViewAtEnd();
        }
        function scrollToEnd(animated) {
            // The rows of a reply that just grew are laid out first, so the
            // end is the end of what is shown now.
            list.forceLayout();
            const end = Math.max(list.originY, list.originY + list.contentHeight - list.height);
            if (animated && !Appearance.reduceMotion) {
                jump.from = list.contentY;
                jump.to = end;
                jump.restart();
            } else {
                jump.stop();
                list.positionViewAtEnd();
            }
        }
    }

    // Shown for the first time, or resized while at the end: the end stays in view.
    function keepEnd() {
        if (transcript.viewModel.scroll.atChatBottom)
            list.scrollToEnd(false);
    }
    Component.onCompleted: Qt.callLater(keepEnd)
    onHeightChanged: Qt.callLater(keepEnd)

    Connections {
        target: transcript.viewModel.scroll
        function onScrollToEndRequested(animated) { list.scrollToEnd(animated) }
    }

    Basic.AbstractButton {
        id: jumpButton
        objectName: "jumpToLatestButton"
        width: 30
        height: 30
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 22
        anchors.bottomMargin: 14
        readonly property bool wanted: !transcript.viewModel.scroll.atChatBottom
        visible: opacity > 0
        opacity: wanted ? 1 : 0
        scale: wanted ? 1 : 0.8
        Behavior on opacity { enabled: !Appearance.reduceMotion; NumberAnimation { duration: 150 } }
        Behavior on scale { enabled: !Appearance.reduceMotion; NumberAnimation { duration: 150 } }
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Jump to the latest message")
        Basic.ToolTip.visible: hovered
        Basic.ToolTip.text: qsTr("Jump to the latest message")
        onClicked: transcript.viewModel.scroll.jumpToLatest()
        background: Rectangle {
            radius: 15
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.9)
            QuillmarshFocusRing { shown: jumpButton.visualFocus; cornerRadius: 15 }
        }
        contentItem: Item {
            SymbolImage {
                anchors.centerIn: parent
                systemName: "arrow.down"
                size: 12
                color: QuillmarshPalette.ink
            }
        }
    }
}
