// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Assistant
import Quillmarsh.Ui

// A message's content column: up to nine pieces, always in this order and
// each only while its rule holds (the row model decides): reasoning, body,
// progress, cited sources, attached files, status line, action bar, saved
// research link and the actions menu. It keeps no state; its controls call
// the chat screen's message actions.
Column {
    id: content

    required property AssistantMessageRowModel row
    // What the controls call; none (a picture of a row alone): nothing happens.
    property AssistantMessageActions actions: null
    // Draws one attachment (`modelData` = its map); none: its name as a line.
    property Component attachmentCard: null
    readonly property Item copyButton: copyAction
    readonly property Item citationStrip: citations

    spacing: 9

    // 1. Reasoning.
    Loader {
        width: content.width
        active: content.row.showsReasoning
        visible: active
        sourceComponent: AssistantReasoningDisclosure {
            width: content.width
            reasoning: content.row.reasoning
            expanded: content.row.reasoningExpanded
            onToggled: if (content.actions) content.actions.toggleReasoning(content.row.messageID)
        }
    }

    // 2. Body: styled text, or one of the research cards.
    TextEdit {
        id: body
        objectName: "messageBody"
        visible: content.row.body === "text"
        width: content.width
        height: visible ? implicitHeight : 0
        readOnly: true
        selectByMouse: true
        // Escaped first and styled by the row model: no tag of the answer's
        // own survives, and only shown http or https addresses are links.
        textFormat: TextEdit.RichText
        text: visible ? content.row.bodyText : ""
        wrapMode: TextEdit.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.ink
        selectionColor: QuillmarshPalette.accent
        selectedTextColor: QuillmarshPalette.onAccent
        Accessible.role: Accessible.StaticText
        Accessible.name: content.row.plainText
        onLinkActivated: link => {
            if (/^https?:\/\//i.test(link))
                Qt.openUrlExternally(link);
        }
        HoverHandler {
            cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }
    Loader {
        width: content.width
        active: content.row.body === "researchAnswer" && content.row.researchAnswer !== null
        visible: active
        sourceComponent: AssistantResearchAnswerView {
            width: content.width
            answerModel: content.row.researchAnswer
        }
    }
    Loader {
        width: content.width
        active: content.row.body === "researchResult" && content.row.researchResult !== null
        visible: active
        sourceComponent: AssistantResearchResultView {
            width: content.width
            resultModel: content.row.researchResult
        }
    }

    // 3. Progress while the answer is being written.
    Row {
        objectName: content.row.progress === "research" ? "assistant.research.progress" : "thinkingLine"
        visible: content.row.progress !== "none"
        width: content.width
        height: visible ? implicitHeight : 0
        spacing: 7
        Accessible.role: Accessible.StaticText
        Accessible.name: content.row.progressText
        Basic.BusyIndicator {
            width: 14
            height: 14
            running: parent.visible
            anchors.verticalCenter: content.row.progress === "thinking" ? parent.verticalCenter : undefined
        }
        Text {
            width: content.width - 21
            textFormat: Text.PlainText
            text: content.row.progressText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: QuillmarshPalette.inkTertiary
        }
    }

    // 4. The sources the answer cites (checked answers only).
    AssistantCitationView {
        id: citations
        width: content.width
        stripModel: content.row.citationStrip
        visible: content.row.showsCitations && stripModel.hasCitations
    }

    // 5. Attached files, in the message's order.
    Column {
        objectName: "messageAttachments"
        visible: content.row.attachments.length > 0
        width: content.width
        height: visible ? implicitHeight : 0
        spacing: 6
        Repeater {
            model: content.row.attachments
            delegate: content.attachmentCard !== null ? content.attachmentCard : plainAttachment
        }
    }
    Component {
        id: plainAttachment
        Row {
            required property var modelData
            objectName: "attachmentLine"
            spacing: 6
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "paperclip"
                size: 10
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, content.width - 16)
                textFormat: Text.PlainText
                text: parent.modelData.displayName
                font.pixelSize: 12
                color: QuillmarshPalette.inkSecondary
                elide: Text.ElideMiddle
            }
        }
    }

    // 6. Status line of an interrupted or failed answer.
    Loader {
        width: content.width
        active: content.row.showsStatusLine
        visible: active
        sourceComponent: AssistantMessageStatusLine {
            width: content.width
            text: content.row.statusText
            failed: content.row.statusIsFailure
            showsRetry: content.row.showsRetry
            canRetry: content.row.canRetry
            retryHelp: content.row.retryHelp
            onRetry: if (content.actions) content.actions.retry(content.row.messageID)
        }
    }

    // 7. Read aloud or Stop, Copy, Export.
    Row {
        objectName: "messageActionBar"
        visible: content.row.showsActionBar
        height: visible ? implicitHeight : 0
        spacing: 12
        AssistantMessageActionButton {
            objectName: "readAloudButton"
            text: content.row.isReadingAloud ? qsTr("Stop") : qsTr("Read aloud")
            symbol: content.row.isReadingAloud ? "stop.fill" : "speaker.wave.2"
            onClicked: {
                if (!content.actions)
                    return;
                if (content.row.isReadingAloud)
                    content.actions.stopReading();
                else
                    content.actions.readAloud(content.row.messageID);
            }
        }
        AssistantMessageActionButton {
            id: copyAction
            objectName: "copyAnswerButton"
            text: qsTr("Copy")
            symbol: "doc.on.doc"
            onClicked: if (content.actions) content.actions.copy(content.row.messageID)
        }
        AssistantMessageActionButton {
            objectName: "exportAnswerButton"
            text: qsTr("Export")
            symbol: "square.and.arrow.down"
            onClicked: if (content.actions) content.actions.exportAnswer(content.row.messageID)
        }
    }

    // 8. The saved research of a research answer.
    LiquidGhostButtonStyle {
        objectName: "openSavedResearchButton"
        visible: content.row.showsSavedResearchLink
        height: visible ? implicitHeight : 0
        text: qsTr("Open saved passages and notes")
        icon.name: "books.vertical"
        enabled: content.row.savedResearchAvailable
        onClicked: if (content.actions) content.actions.openSavedResearch(content.row.researchDossierID)
    }

    // 9. The actions menu at the trailing end.
    Item {
        visible: content.row.showsActionsMenu
        width: content.width
        height: visible ? menuButton.implicitHeight : 0
        AssistantMessageActionsMenu {
            id: menuButton
            anchors.right: parent.right
            deleteTitle: content.row.deleteTitle
            canDelete: content.row.canDelete
            onDeleteRequested: if (content.actions) content.actions.requestDeletion(content.row.messageID)
        }
    }
}
