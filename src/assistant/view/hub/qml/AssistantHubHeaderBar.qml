// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The chat screen's header: chat history, the conversations menu, the
// Sources popover, the Listen control and, while a chat is selected, its
// answer settings. The instructions editor opens under the whole row.
Item {
    id: header

    required property AssistantHubViewModel viewModel
    // The Listen button and its panel's toggle sit here.
    readonly property Item listenControlSlot: listenSlot

    implicitHeight: row.implicitHeight + 14

    function notePlacements() {
        conversationsButton.notePlacement();
        header.viewModel.notePlacement("sources button", sourcesButton.mapToItem(null, 0, 0, sourcesButton.width, sourcesButton.height));
        header.viewModel.notePlacement("listen button", listenSlot.mapToItem(null, 0, 0, listenSlot.width, listenSlot.height));
    }
    onYChanged: Qt.callLater(notePlacements)
    onWidthChanged: Qt.callLater(notePlacements)

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 28
        anchors.rightMargin: 28
        y: 8
        spacing: 8

        LiquidGhostButtonStyle {
            objectName: "chatHistoryButton"
            text: qsTr("Chat history")
            icon.name: "clock.arrow.circlepath"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: header.viewModel.showChatHistory = true
        }
        LiquidGhostButtonStyle {
            id: conversationsButton
            objectName: "conversationsMenuButton"
            // A long chat title is cut to the button's widest: the label
            // would otherwise draw over the buttons beside it.
            text: titleMetrics.elidedText
            icon.name: "bubble.left.and.text.bubble.right"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            Layout.maximumWidth: 220
            TextMetrics {
                id: titleMetrics
                font: conversationsButton.font
                text: header.viewModel.conversationsMenuTitle
                elide: Text.ElideRight
                // The button's padding, its symbol and the gap beside it.
                elideWidth: 220 - conversationsButton.leftPadding - conversationsButton.rightPadding
                            - conversationsButton.font.pixelSize - 6
            }
            Basic.ToolTip.visible: hovered
            Basic.ToolTip.text: qsTr("Open conversation history")
            onClicked: conversationsMenu.popup(conversationsButton, 0, conversationsButton.height + 4)
            function notePlacement() {
                header.viewModel.notePlacement("conversations button", mapToItem(null, 0, 0, width, height))
            }
            onXChanged: Qt.callLater(notePlacement)
            onWidthChanged: Qt.callLater(notePlacement)
            Component.onCompleted: Qt.callLater(notePlacement)
            AssistantConversationsMenu {
                id: conversationsMenu
                objectName: "conversationsMenu"
                viewModel: header.viewModel
            }
        }
        LiquidGhostButtonStyle {
            id: sourcesButton
            objectName: "sourcesButton"
            text: qsTr("Sources")
            icon.name: "books.vertical"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            onClicked: header.viewModel.showResearchSources = true
            Basic.Popup {
                id: sourcesPopover
                objectName: "sourcesPopover"
                y: sourcesButton.height + 6
                padding: 16
                focus: true
                closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
                readonly property bool wanted: header.viewModel.showResearchSources
                onWantedChanged: wanted ? open() : close()
                onClosed: header.viewModel.showResearchSources = false
                // The sheet draws on the popover's own surface, above the screen.
                background: Rectangle {
                    radius: 16
                    color: QuillmarshPalette.surfaceRaised
                    border.width: 1
                    border.color: QuillmarshPalette.hairline
                }
                contentItem: Item {
                    // The chat's research sources: built on the chat store and
                    // the research store, with attach, manage-library and done.
                    objectName: "sourcesPopoverSlot"
                    implicitWidth: Math.max(childrenRect.width, 1)
                    implicitHeight: Math.max(childrenRect.height, 1)
                    Loader {
                        active: header.viewModel.pieces !== null && sourcesPopover.opened
                        sourceComponent: AssistantChatResearchSourcesView {
                            viewModel: header.viewModel.pieces.researchSources
                            onCloseRequested: header.viewModel.showResearchSources = false
                            onAttachRequested: header.viewModel.attachFromSources()
                            onManageLibraryRequested: header.viewModel.manageLibraryFromSources()
                        }
                    }
                }
            }
        }
        Item {
            id: listenSlot
            objectName: "listenControlSlot"
            onWidthChanged: Qt.callLater(header.notePlacements)
            visible: header.viewModel.pieces !== null
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            Loader {
                active: header.viewModel.pieces !== null
                sourceComponent: AssistantListenButton { listenModel: header.viewModel.pieces.start.listenPanel }
            }
        }
        LiquidGhostButtonStyle {
            id: answerSettingsButton
            objectName: "answerSettingsButton"
            visible: header.viewModel.hasSelection
            text: qsTr("Answer settings")
            icon.name: "slider.horizontal.3"
            font.pixelSize: 12
            font.weight: Font.Medium
            onClicked: answerSettings.popup(answerSettingsButton, 0, answerSettingsButton.height + 4)
            AssistantAnswerSettingsMenu {
                id: answerSettings
                objectName: "answerSettingsMenu"
                viewModel: header.viewModel
            }
        }
        Item { Layout.fillWidth: true }
    }

    Basic.Popup {
        id: instructionsPopover
        objectName: "instructionsPopover"
        x: 28
        y: header.height
        padding: 0
        focus: true
        closePolicy: Basic.Popup.CloseOnEscape | Basic.Popup.CloseOnPressOutside
        readonly property bool wanted: header.viewModel.showInstructions
        onWantedChanged: wanted ? open() : close()
        Component.onCompleted: if (wanted) open()
        onClosed: header.viewModel.closeInstructions()
        background: Item {}
        contentItem: AssistantInstructionsEditor { viewModel: header.viewModel }
    }
}
