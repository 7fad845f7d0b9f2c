// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Assistant
import Quillmarsh.Ui

// "Answer settings" of the selected chat: its role, tone, length and format
// (the stored value carries the check mark), the global thinking switch and
// the chat's instructions.
QuillmarshMenu {
    id: menu

    required property AssistantHubViewModel viewModel

    component ChoiceMenu: QuillmarshMenu {
        id: choices
        property var choices: []
        property string current
        signal chosen(string raw)
        Instantiator {
            model: choices.choices
            delegate: QuillmarshMenuItem {
                required property var modelData
                objectName: "choice-" + modelData.raw
                text: modelData.label
                checked: choices.current === modelData.raw
                onTriggered: choices.chosen(modelData.raw)
            }
            onObjectAdded: (index, object) => choices.insertItem(index, object)
            onObjectRemoved: (index, object) => choices.removeItem(object)
        }
    }

    ChoiceMenu {
        objectName: "roleMenu"
        title: qsTr("Role")
        current: menu.viewModel.answerSettings.persona
        choices: [{ raw: "general", label: qsTr("Assistant") }, { raw: "analyst", label: qsTr("Analyst") },
                  { raw: "editor", label: qsTr("Editor") }, { raw: "translator", label: qsTr("Translator") },
                  { raw: "researcher", label: qsTr("Researcher") }]
        onChosen: (raw) => menu.viewModel.answerSettings.setPersona(raw)
    }
    ChoiceMenu {
        objectName: "toneMenu"
        title: qsTr("Tone")
        current: menu.viewModel.answerSettings.tone
        choices: [{ raw: "neutral", label: qsTr("Neutral") }, { raw: "friendly", label: qsTr("Friendly") },
                  { raw: "professional", label: qsTr("Professional") }]
        onChosen: (raw) => menu.viewModel.answerSettings.setTone(raw)
    }
    ChoiceMenu {
        objectName: "lengthMenu"
        title: qsTr("Answer length")
        current: menu.viewModel.answerSettings.verbosity
        choices: [{ raw: "concise", label: qsTr("Concise") }, { raw: "balanced", label: qsTr("Balanced") },
                  { raw: "detailed", label: qsTr("Detailed") }]
        onChosen: (raw) => menu.viewModel.answerSettings.setVerbosity(raw)
    }
    ChoiceMenu {
        objectName: "formatMenu"
        title: qsTr("Answer format")
        current: menu.viewModel.answerSettings.outputFormat
        choices: [{ raw: "markdown", label: qsTr("Markdown") }, { raw: "plainText", label: qsTr("Plain text") },
                  { raw: "checklist", label: qsTr("Checklist") }]
        onChosen: (raw) => menu.viewModel.answerSettings.setOutputFormat(raw)
    }
    Basic.MenuSeparator {}
    QuillmarshMenuItem {
        objectName: "thinkingItem"
        text: menu.viewModel.answerSettings.thinkingLabel
        icon.name: menu.viewModel.answerSettings.thinkingEnabled ? "brain.fill" : "brain"
        onTriggered: menu.viewModel.answerSettings.toggleThinking()
    }
    QuillmarshMenuItem {
        objectName: "instructionsItem"
        text: qsTr("Conversation instructions")
        icon.name: "text.badge.checkmark"
        onTriggered: menu.viewModel.openInstructions()
    }
}
