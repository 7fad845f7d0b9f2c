// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The selected chat's instructions: a note on what they cannot do, the text
// (at most 4000 characters as the user counts them) and its counter. Edits
// are written after a quiet moment and when the editor closes.
QuillmarshContentSurfaceModifier {
    id: editor

    required property AssistantHubViewModel viewModel

    implicitWidth: 360
    width: 360
    cornerRadius: 14
    padding: 16

    // Shows what the chat holds after each edit, so text beyond the limit
    // does not stay; the cursor keeps its place where it can.
    function showStored() {
        if (area.text === editor.viewModel.answerSettings.instructionsText)
            return;
        const cursor = Math.min(area.cursorPosition, editor.viewModel.answerSettings.instructionsText.length);
        area.text = editor.viewModel.answerSettings.instructionsText;
        area.cursorPosition = cursor;
    }
    Connections {
        target: editor.viewModel.answerSettings
        function onChanged() { editor.showStored() }
    }

    ColumnLayout {
        width: parent.width
        spacing: 10

        Text {
            objectName: "instructionsTitle"
            text: qsTr("Conversation instructions")
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("These preferences shape answers. They cannot authorize network access, file writes, or tools.")
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Accessible.name: text
        }
        Basic.ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: 110
            background: Rectangle {
                radius: 9
                color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.04)
                border.width: 1
                border.color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.10)
                QuillmarshFocusRing { shown: area.activeFocus; cornerRadius: 9 }
            }
            Basic.TextArea {
                id: area
                objectName: "instructionsArea"
                text: editor.viewModel.answerSettings.instructionsText
                font.pixelSize: 12
                padding: 8
                wrapMode: TextEdit.Wrap
                color: QuillmarshPalette.ink
                background: null
                Accessible.name: qsTr("Conversation instructions")
                onTextChanged: if (text !== editor.viewModel.answerSettings.instructionsText) editor.viewModel.answerSettings.editInstructions(text)
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "instructionsCounter"
                text: editor.viewModel.answerSettings.instructionsCounter
                font.pixelSize: 10
                color: QuillmarshPalette.inkSecondary
            }
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "instructionsDoneButton"
                role: ButtonRole.Cancel
                text: qsTr("Done")
                onClicked: editor.viewModel.closeInstructions()
            }
        }
    }
}
