// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The chat's composer below the research context panel: the attachments
// that go with the next message, a hint while there are some, and the card
// with the attach button, the message field, the microphone, the dictation
// status and Send (Stop while an answer is being written). A draft beginning
// with "/" opens the quick commands over the card. The bar keeps no text of
// its own: the draft and the pending attachments live in the chat store.
ColumnLayout {
    id: bar

    required property AssistantComposerModel composer
    property AssistantAttachmentActions attachmentActions: null
    // The chat screen asks for the keyboard focus in the message field.
    property bool focusRequested: false
    // Files are dragged over the chat: the card is tinted.
    property bool dropTargeted: false
    // The microphone pieces, drawn by their own views; none: nothing drawn.
    property Component voiceButton: null
    property Component voiceStatusRow: null
    property Component dictationStatusPanel: null
    // The dictation status panel is part of the bar from 760 wide (a width
    // that is not finite is unknown: no panel). Only the bar decides this.
    readonly property bool showsDictationStatus: hasRoomForDictationStatus(width)
    // The draft for which Escape closed the quick commands: the list stays
    // closed until the draft changes again (the draft itself is kept).
    property string slashListDismissedFor: ""
    readonly property bool showsSlashCommandList: composer.showsSlashCommandList
                                                  && draft !== slashListDismissedFor
    readonly property string draft: composer !== null ? composer.draft : ""

    // The attach button was pressed: the chat screen opens the file chooser.
    signal attachRequested()
    // The message field gained or lost the keyboard focus.
    signal focusReported(bool focused)
    // Where a part was laid out, for a script that clicks it in the window.
    signal placed(string part, rect rectInWindow)

    function hasRoomForDictationStatus(barWidth) {
        return isFinite(barWidth) && barWidth >= 760;
    }

    function takeFocus() {
        editor.takeFocus();
    }

    function notePlacements() {
        if (!bar.visible || bar.Window.window === null)
            return;
        bar.placed("composer", editor.mapToItem(null, 0, 0, editor.width, editor.height));
        if (!slashList.visible)
            return;
        for (let i = 0; i < slashList.rowCount; ++i) {
            const row = slashList.rowAt(i);
            if (row !== null)
                bar.placed("slash command " + (i + 1), row.mapToItem(null, 0, 0, row.width, row.height));
        }
    }

    function forgetSlashListDismissal() {
        if (bar.draft !== bar.slashListDismissedFor)
            bar.slashListDismissedFor = "";
    }

    function dismissSlashList() {
        bar.slashListDismissedFor = bar.draft;
        editor.takeFocus();
    }

    function chooseSlashCommand(id) {
        if (bar.composer.chooseSlashCommand(id))
            editor.takeFocus();
    }

    spacing: 8
    // Any other draft, typed here or set by the store (another chat chosen,
    // the draft sent), opens the quick commands again.
    onDraftChanged: forgetSlashListDismissal()
    onWidthChanged: Qt.callLater(notePlacements)
    onYChanged: Qt.callLater(notePlacements)
    onHeightChanged: Qt.callLater(notePlacements)
    Component.onCompleted: Qt.callLater(notePlacements)

    component Divider: Rectangle {
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: 1
        implicitHeight: 34
        color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.09)
        Accessible.ignored: true
    }

    Basic.ScrollView {
        objectName: "pendingAttachmentStrip"
        Layout.fillWidth: true
        Layout.preferredHeight: strip.implicitHeight
        visible: bar.composer.hasPendingAttachments
        contentWidth: strip.implicitWidth
        contentHeight: strip.implicitHeight
        Basic.ScrollBar.horizontal.policy: Basic.ScrollBar.AlwaysOff
        Basic.ScrollBar.vertical.policy: Basic.ScrollBar.AlwaysOff
        clip: true
        Row {
            id: strip
            spacing: 7
            Repeater {
                objectName: "pendingAttachmentRepeater"
                model: bar.composer.pendingAttachments
                delegate: AssistantAttachmentCard {
                    required property var modelData
                    attachment: modelData
                    compact: true
                    actions: bar.attachmentActions
                    width: implicitWidth
                }
            }
        }
    }

    Text {
        objectName: "pendingAttachmentHint"
        Layout.fillWidth: true
        visible: bar.composer.hasPendingAttachments && !bar.composer.hasResearchContext
        text: qsTr("Ask here to count a word, save passages on a topic, or compare your sources.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkTertiary
        Accessible.name: text
    }

    Item {
        id: cardArea
        objectName: "composerCardArea"
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight

        QuillmarshFunctionalGlassModifier {
            id: card
            objectName: "composerCard"
            anchors.left: parent.left
            anchors.right: parent.right
            cornerRadius: 28
            interactive: true
            tint: bar.dropTargeted ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.12)
                                   : "transparent"
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10

            ColumnLayout {
                width: parent.width
                spacing: 7

                RowLayout {
                    objectName: "composerBarRow"
                    Layout.fillWidth: true
                    spacing: 10

                    Basic.AbstractButton {
                        id: attachButton
                        objectName: "composerAttachButton"
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 38
                        implicitHeight: 38
                        enabled: !bar.composer.isImporting && !bar.composer.isGenerating
                        focusPolicy: Qt.StrongFocus
                        hoverEnabled: true
                        opacity: enabled ? 1 : 0.42
                        Accessible.role: Accessible.Button
                        Accessible.name: qsTr("Attach a document or image")
                        Basic.ToolTip.text: qsTr("Attach a document or image (images are seen by the local vision model)")
                        Basic.ToolTip.visible: hovered
                        Basic.ToolTip.delay: 500
                        background: Rectangle {
                            radius: width / 2
                            color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b,
                                           attachButton.hovered ? 0.08 : 0.045)
                            QuillmarshFocusRing {
                                cornerRadius: 19
                                shown: attachButton.visualFocus
                            }
                        }
                        contentItem: SymbolImage {
                            objectName: "attachSymbol"
                            systemName: bar.composer.isImporting ? "hourglass" : "paperclip"
                            size: 16
                            color: QuillmarshPalette.inkSecondary
                        }
                        onClicked: bar.attachRequested()
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                    }

                    Divider {}

                    ColumnLayout {
                        objectName: "composerEditorColumn"
                        Layout.fillWidth: true
                        spacing: 4

                        AssistantComposerEditor {
                            id: editor
                            objectName: "composerEditor"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 72
                            text: bar.composer.draft
                            placeholder: bar.composer.placeholder
                            focusRequested: bar.focusRequested
                            onTextEdited: (text) => bar.composer.draft = text
                            onSendRequested: bar.composer.send()
                            onFocusReported: (focused) => bar.focusReported(focused)
                            onWidthChanged: Qt.callLater(bar.notePlacements)
                            Keys.onEscapePressed: (event) => {
                                event.accepted = bar.showsSlashCommandList;
                                if (event.accepted)
                                    bar.slashListDismissedFor = bar.draft;
                            }

                            Text {
                                objectName: "composerPlaceholder"
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.top: parent.top
                                anchors.topMargin: 4
                                visible: bar.composer.draft.length === 0
                                text: bar.composer.placeholder
                                elide: Text.ElideRight
                                font.pixelSize: 14
                                color: QuillmarshPalette.inkSecondary
                                Accessible.ignored: true
                            }
                        }

                        Text {
                            objectName: "composerCommandsHint"
                            text: "/  " + qsTr("commands")
                            font.family: "monospace"
                            font.pixelSize: 10
                            color: QuillmarshPalette.inkSecondary
                            opacity: 0.82
                            Accessible.ignored: true
                        }
                    }

                    Loader {
                        objectName: "voiceButtonSlot"
                        Layout.alignment: Qt.AlignVCenter
                        active: bar.voiceButton !== null
                        visible: active
                        sourceComponent: bar.voiceButton
                    }

                    // The divider and the status panel stay in the row and
                    // shrink to nothing while there is no room for the panel:
                    // a child that turns visible after the row was laid out
                    // was left at the row's start, over the editor's text,
                    // until something else moved the row.
                    Divider {
                        readonly property bool shown: bar.showsDictationStatus && bar.dictationStatusPanel !== null
                        opacity: shown ? 1 : 0
                        Layout.preferredWidth: shown ? 1 : 0
                        Layout.leftMargin: shown ? 0 : -10
                    }
                    // The row sizes the holder; the panel keeps its own size from the start.
                    Item {
                        Layout.alignment: Qt.AlignVCenter
                        Layout.preferredWidth: statusSlot.item ? statusSlot.item.implicitWidth : 0
                        Layout.preferredHeight: statusSlot.item ? statusSlot.item.implicitHeight : 0
                        Layout.leftMargin: statusSlot.item ? 0 : -10
                        Loader {
                            id: statusSlot
                            objectName: "dictationStatusSlot"
                            anchors.verticalCenter: parent.verticalCenter
                            active: bar.showsDictationStatus && bar.dictationStatusPanel !== null
                            sourceComponent: bar.dictationStatusPanel
                        }
                    }

                    QuillmarshDestructiveIconButtonStyle {
                        objectName: "composerStopButton"
                        Layout.alignment: Qt.AlignVCenter
                        visible: bar.composer.isGenerating
                        size: 42
                        icon.name: "stop.fill"
                        font.pixelSize: 12
                        font.bold: true
                        Accessible.name: qsTr("Stop generation")
                        Basic.ToolTip.text: qsTr("Stop generation")
                        Basic.ToolTip.visible: hovered
                        Basic.ToolTip.delay: 500
                        onClicked: bar.composer.stop()
                    }
                    QuillmarshPrimaryIconButtonStyle {
                        objectName: "composerSendButton"
                        Layout.alignment: Qt.AlignVCenter
                        visible: !bar.composer.isGenerating
                        enabled: bar.composer.canSend
                        icon.name: "arrow.up"
                        font.pixelSize: 15
                        font.bold: true
                        Accessible.name: qsTr("Send")
                        Basic.ToolTip.text: qsTr("Send")
                        Basic.ToolTip.visible: hovered
                        Basic.ToolTip.delay: 500
                        onClicked: bar.composer.send()
                    }
                }

                Loader {
                    objectName: "voiceStatusSlot"
                    Layout.fillWidth: true
                    active: bar.voiceStatusRow !== null
                    visible: active
                    sourceComponent: bar.voiceStatusRow
                }
            }
        }

        AssistantSlashCommandList {
            id: slashList
            x: 46
            y: -350
            visible: bar.showsSlashCommandList
            commands: bar.composer.slashCommands
            onChosen: (id) => bar.chooseSlashCommand(id)
            onDismissed: bar.dismissSlashList()
            onVisibleChanged: Qt.callLater(bar.notePlacements)
            onRowCountChanged: Qt.callLater(bar.notePlacements)
            onRowsMoved: Qt.callLater(bar.notePlacements)
        }
    }
}
