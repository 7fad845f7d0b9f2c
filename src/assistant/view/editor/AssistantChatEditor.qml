// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The sheet that creates a chat or changes a chat's name, project and
// conversation instructions. The host builds a fresh sheet for each opening,
// hands it the chat store and the chat ("new" for a new chat), opens it and
// drops it on `closeRequested`. Save hands the texts to the store and closes
// only once the store has saved them; a failure keeps the sheet open with the
// store's error and the typed texts. Escape runs Cancel.
QuillmarshPopup {
    id: sheet
    objectName: "assistant.chatEditor"

    // The chat store (`AssistantStore`).
    property QtObject store: null
    // The chat to edit, as its id, or "new".
    property string conversationID: "new"
    // The history sheet's project filter: a new chat starts in that project.
    property string initialProject: ""
    readonly property AssistantChatEditorModel editor: model

    signal closeRequested()

    AssistantChatEditorModel {
        id: model
        store: sheet.store
        conversationID: sheet.conversationID
        initialProject: sheet.initialProject
        onCloseRequested: {
            sheet.close();
            sheet.closeRequested();
        }
    }

    contentItem: QuillmarshContentSurfaceModifier {
        cornerRadius: 22
        padding: 24
        width: 490
        implicitWidth: 490

        ColumnLayout {
            width: parent.width
            spacing: 14

            Label {
                objectName: "chatEditorHeading"
                text: model.heading
                color: QuillmarshPalette.ink
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }
            QuillmarshTextFieldStyle {
                id: nameField
                objectName: "chatNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("Chat name")
                Accessible.name: qsTr("Chat name")
                text: model.title
                onTextEdited: model.title = text
                Component.onCompleted: forceActiveFocus()
            }
            QuillmarshTextFieldStyle {
                objectName: "chatProjectField"
                Layout.fillWidth: true
                placeholderText: qsTr("Project (optional)")
                Accessible.name: qsTr("Project (optional)")
                text: model.project
                onTextEdited: model.project = text
            }
            Label {
                text: qsTr("Conversation instructions")
                color: QuillmarshPalette.ink
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("These preferences shape answers. They cannot authorize network access, file writes, or tools.")
                color: QuillmarshPalette.inkSecondary
                font.pixelSize: 11
                wrapMode: Text.WordWrap
            }
            QuillmarshContentSurfaceModifier {
                id: instructionsSurface
                Layout.fillWidth: true
                Layout.preferredHeight: 130
                cornerRadius: 12

                ScrollView {
                    anchors.fill: parent
                    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                    TextArea {
                        id: instructionsField
                        objectName: "chatInstructionsField"
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        padding: 10
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                        selectionColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                QuillmarshPalette.accent.b, 0.35)
                        selectedTextColor: QuillmarshPalette.ink
                        selectByMouse: true
                        background: null
                        Accessible.name: qsTr("Conversation instructions")
                        text: model.instructions
                        // The model keeps the text within its limit; a cut
                        // text comes back through the binding.
                        onTextChanged: if (text !== model.instructions) model.instructions = text
                    }
                }
                QuillmarshFocusRing {
                    textField: instructionsField
                    cornerRadius: 12
                    gap: -2
                }
            }
            Label {
                objectName: "chatEditorError"
                Layout.fillWidth: true
                visible: model.errorText !== ""
                text: model.errorText
                color: QuillmarshPalette.danger
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10

                Label {
                    objectName: "chatEditorCounter"
                    text: model.counterText
                    color: QuillmarshPalette.inkSecondary
                    font.pixelSize: 11
                }
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle {
                    objectName: "chatEditorCancel"
                    text: qsTr("Cancel")
                    role: ButtonRole.Cancel
                    onClicked: model.cancel()
                }
                LiquidGoldButtonStyle {
                    objectName: "chatEditorSave"
                    text: qsTr("Save")
                    enabled: model.canSave
                    onClicked: model.save()
                }
            }
        }
    }
}
