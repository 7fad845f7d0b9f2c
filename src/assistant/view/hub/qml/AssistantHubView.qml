// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The assistant's chat screen, at most 1080 wide and centred: the header, the
// live-listen panel and its failure, the chat area (opening notice, start
// screen or transcript), the consent, approval and error notices, and the
// composer. Files dropped anywhere on it go to the screen's drop handler.
// The views of the chat's other parts are placed into the named slots.
Item {
    id: hub

    required property AssistantHubViewModel viewModel
    // The views of the chat's other parts; none when the screen is shown alone.
    readonly property AssistantHubPieces pieces: viewModel.pieces

    implicitWidth: 1080
    implicitHeight: 720

    Component.onCompleted: hub.viewModel.startUp()
    onXChanged: Qt.callLater(headerBar.notePlacements)
    onYChanged: Qt.callLater(headerBar.notePlacements)
    onWidthChanged: Qt.callLater(headerBar.notePlacements)

    component NoticeRow: QuillmarshStatusSurfaceModifier {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.rightMargin: 20
        Layout.bottomMargin: 8
        cornerRadius: 16
    }

    ColumnLayout {
        id: column
        objectName: "hubColumn"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(1080, hub.width)
        spacing: 0

        AssistantHubHeaderBar {
            id: headerBar
            objectName: "hubHeaderBar"
            Layout.fillWidth: true
            viewModel: hub.viewModel
        }

        NoticeRow {
            objectName: "listenPanelRow"
            visible: hub.viewModel.showsListeningPanel
            tone: QuillmarshStatusTone.Success
            padding: 12
            Item {
                // The live-listen panel: preview, Copy, Clear and Stop.
                objectName: "listenPanelSlot"
                implicitWidth: childrenRect.width
                implicitHeight: Math.max(childrenRect.height, 1)
                Loader {
                    active: hub.pieces !== null
                    sourceComponent: AssistantListenPanel {
                        listenModel: hub.pieces.start.listenPanel
                        width: column.width - 64
                    }
                }
            }
        }

        NoticeRow {
            objectName: "listeningErrorRow"
            visible: hub.viewModel.listeningErrorText !== ""
            tone: QuillmarshStatusTone.Danger
            padding: 10
            RowLayout {
                width: parent.width
                spacing: 9
                QuillmarshNoticeIcon {
                    systemName: "exclamationmark.triangle.fill"
                    tone: QuillmarshStatusTone.Danger
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "listeningErrorText"
                    Layout.fillWidth: true
                    text: hub.viewModel.listeningErrorText
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
                QuillmarshNeutralIconButtonStyle {
                    objectName: "dismissListeningErrorButton"
                    size: 30
                    icon.name: "xmark"
                    Accessible.name: qsTr("Dismiss")
                    onClicked: hub.viewModel.dismissListeningError()
                }
            }
        }

        Item {
            objectName: "chatArea"
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "openingNotice"
                anchors.centerIn: parent
                visible: hub.viewModel.chatArea === "loading"
                spacing: 10
                Basic.BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: parent.visible
                }
                Text {
                    text: qsTr("Opening private conversations…")
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                    Accessible.name: text
                }
            }

            Basic.ScrollView {
                objectName: "startScreenScroll"
                anchors.fill: parent
                visible: hub.viewModel.chatArea === "start"
                Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOn
                contentWidth: availableWidth
                Item {
                    // The start screen: headline, quick-action cards, recent work.
                    objectName: "startScreenSlot"
                    width: parent.width
                    implicitHeight: Math.max(childrenRect.height, 1)
                    Loader {
                        width: parent.width
                        active: hub.pieces !== null
                        sourceComponent: AssistantStartScreen {
                            width: parent ? parent.width : 0
                            startModel: hub.pieces.start.startScreen
                        }
                    }
                }
            }

            Loader {
                objectName: "transcriptLoader"
                anchors.fill: parent
                active: hub.viewModel.chatArea === "transcript"
                sourceComponent: AssistantChatTranscript {
                    viewModel: hub.viewModel
                    // A sent message's files, each as a full-width card.
                    attachmentCard: hub.pieces === null ? null : sentAttachmentCard
                }
            }
        }

        NoticeRow {
            objectName: "modelConsentRow"
            visible: hub.viewModel.showsModelConsent
            tone: QuillmarshStatusTone.Information
            padding: 12
            Item {
                objectName: "modelConsentSlot"
                implicitWidth: childrenRect.width
                implicitHeight: Math.max(childrenRect.height, 1)
                Loader {
                    active: hub.pieces !== null && hub.viewModel.showsModelConsent
                    sourceComponent: AssistantModelConsentCard {
                        notices: hub.pieces.notices
                        width: column.width - 64
                    }
                }
            }
        }

        NoticeRow {
            objectName: "approvalRow"
            visible: hub.viewModel.showsApproval
            tone: hub.viewModel.approvalTone
            padding: 12
            Item {
                objectName: "approvalSlot"
                implicitWidth: childrenRect.width
                implicitHeight: Math.max(childrenRect.height, 1)
                Loader {
                    active: hub.pieces !== null && hub.viewModel.showsApproval
                    sourceComponent: AssistantApprovalCard {
                        notices: hub.pieces.notices
                        width: column.width - 64
                        notePlacement: (part, rect) => hub.viewModel.notePlacement(part, rect)
                    }
                }
            }
        }

        NoticeRow {
            objectName: "errorNoticeRow"
            visible: hub.viewModel.errorMessage !== ""
            tone: hub.pieces !== null && hub.pieces.notices.errorIsNote ? QuillmarshStatusTone.Information
                                                                         : QuillmarshStatusTone.Danger
            padding: 10
            Item {
                objectName: "errorNoticeSlot"
                implicitWidth: childrenRect.width
                implicitHeight: Math.max(childrenRect.height, 1)
                Loader {
                    active: hub.pieces !== null && hub.viewModel.errorMessage !== ""
                    sourceComponent: AssistantErrorRow {
                        notices: hub.pieces.notices
                        width: column.width - 60
                    }
                }
            }
        }

        Item {
            // The composer: text field, pending files, slash commands, dictation.
            objectName: "composerSlot"
            Layout.fillWidth: true
            Layout.maximumWidth: 1040
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 28
            Layout.rightMargin: 28
            Layout.bottomMargin: 22
            implicitHeight: Math.max(childrenRect.height, 1)
            Loader {
                width: parent.width
                active: hub.pieces !== null
                sourceComponent: ColumnLayout {
                    spacing: 8
                    // What a research question of this chat would use.
                    AssistantChatResearchContextView {
                        objectName: "researchContextPanel"
                        Layout.fillWidth: true
                        visible: hub.viewModel.hasSelection && hub.pieces.composer.hasResearchContext
                        viewModel: hub.pieces.researchContext
                        onChooseSourcesRequested: hub.viewModel.showResearchSources = true
                    }
                    AssistantComposerBar {
                        id: composerBar
                        objectName: "composerBar"
                        Layout.fillWidth: true
                        composer: hub.pieces.composer
                        attachmentActions: hub.pieces.attachmentActions
                        focusRequested: hub.viewModel.composerFocused
                        dropTargeted: hub.viewModel.dropTargeted
                        onAttachRequested: hub.viewModel.attachFromOpenPanel()
                        onFocusReported: (focused) => hub.viewModel.composerFocused = focused
                        onPlaced: (part, rectInWindow) => hub.viewModel.notePlacement(part, rectInWindow)
                        voiceButton: AssistantComposerVoiceButton { voiceModel: hub.pieces.voice }
                        voiceStatusRow: AssistantVoiceStatusRow { voiceModel: hub.pieces.voice }
                        dictationStatusPanel: AssistantDictationStatusPanel { voiceModel: hub.pieces.voice }
                        Connections {
                            target: hub.viewModel
                            function onComposerFocusRequested() { composerBar.takeFocus() }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: sentAttachmentCard
        AssistantAttachmentCard {
            required property var modelData
            width: parent ? parent.width : implicitWidth
            attachment: modelData
            compact: false
            actions: hub.pieces.attachmentActions
        }
    }

    // The sheets of the chat's side views; each opens while its flag is set,
    // made afresh so it starts from the chat as it is.
    Item {
        objectName: "historySheetSlot"
        anchors.fill: parent
        visible: hub.viewModel.showChatHistory
        Loader {
            active: hub.pieces !== null && hub.viewModel.showChatHistory
            sourceComponent: AssistantHistoryView {
                sheetModel: hub.pieces.newHistorySheetModel()
                Component.onCompleted: open()
                onCloseRequested: hub.viewModel.showChatHistory = false
                onClosed: hub.viewModel.showChatHistory = false
                onEditorRequested: (editorID, conversationID, initialProject) => {
                    chatEditorSlot.conversationID = conversationID === "" ? "new" : conversationID;
                    chatEditorSlot.initialProject = initialProject;
                    chatEditorSlot.opening += 1;
                }
            }
        }
    }
    Item {
        objectName: "filesSheetSlot"
        anchors.fill: parent
        visible: hub.viewModel.showChatFiles
        Loader {
            active: hub.pieces !== null && hub.viewModel.showChatFiles
            sourceComponent: AssistantFilesView {
                sheetModel: hub.pieces.newFilesSheetModel()
                Component.onCompleted: open()
                onCloseRequested: hub.viewModel.showChatFiles = false
                onClosed: hub.viewModel.showChatFiles = false
            }
        }
    }
    Item {
        // A fresh editor for each opening, so one chat's texts never carry
        // over into another's.
        id: chatEditorSlot
        objectName: "chatEditorSheetSlot"
        anchors.fill: parent
        property string conversationID: "new"
        property string initialProject: ""
        property int opening: 0
        onOpeningChanged: {
            chatEditorLoader.active = false;
            chatEditorLoader.active = hub.pieces !== null;
        }
        Loader {
            id: chatEditorLoader
            active: false
            sourceComponent: AssistantChatEditor {
                store: hub.pieces.store
                conversationID: chatEditorSlot.conversationID
                initialProject: chatEditorSlot.initialProject
                Component.onCompleted: open()
                onClosed: chatEditorLoader.active = false
            }
        }
    }

    AssistantChatDeletionDialogs {
        objectName: "chatDeletionDialogs"
        anchors.fill: parent
        viewModel: hub.viewModel
    }

    DropArea {
        objectName: "hubDropArea"
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: (drag) => {
            drag.accepted = drag.hasUrls;
            hub.viewModel.dropTargeted = drag.hasUrls;
        }
        onExited: hub.viewModel.dropTargeted = false
        onDropped: (drop) => {
            hub.viewModel.dropTargeted = false;
            const handler = hub.viewModel.dropHandler;
            const accepted = drop.hasUrls && handler !== null && handler.handleDrop(drop.urls);
            if (accepted)
                drop.acceptProposedAction();
            else
                drop.accepted = false;
        }
    }
}
