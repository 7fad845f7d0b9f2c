// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// A new research: an optional title, the topic and the sources to search.
// A topic that asks for an exact count says so and is counted on creation.
ColumnLayout {
    id: form
    objectName: "researchNewForm"

    required property ResearchWorkspaceViewModel viewModel

    spacing: 10

    Text {
        text: qsTr("New research")
        font.pixelSize: 15
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    QuillmarshTextFieldStyle {
        id: titleField
        objectName: "researchTitleField"
        Layout.fillWidth: true
        placeholderText: qsTr("Research title (optional)")
        Accessible.name: qsTr("Research title")
        text: form.viewModel.sidebar.title
        onTextEdited: form.viewModel.sidebar.title = text
    }
    ScrollView {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(Math.max(topicField.implicitHeight, 3 * 18 + 18), 6 * 18 + 18)
        clip: true
        TextArea {
            id: topicField
            objectName: "researchTopicField"
            placeholderText: qsTr("Topic and what to collect")
            placeholderTextColor: QuillmarshPalette.inkTertiary
            Accessible.name: qsTr("Topic and what to collect")
            text: form.viewModel.sidebar.topic
            onTextChanged: if (text !== form.viewModel.sidebar.topic) form.viewModel.sidebar.topic = text
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.ink
            padding: 9
            background: Rectangle {
                radius: 10
                color: QuillmarshPalette.surfaceRaised
                border.width: topicField.activeFocus ? 1.5 : 1
                border.color: topicField.activeFocus ? QuillmarshPalette.accent : QuillmarshPalette.hairline
            }
        }
        ResearchPlacementNote { target: topicField; part: "topic field"; viewModel: form.viewModel }
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("For example: descriptions of Notre-Dame, its architecture, sounds, and symbolic role.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    Text {
        objectName: "researchCountHint"
        Layout.fillWidth: true
        visible: text !== ""
        text: form.viewModel.sidebar.countHint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.accent
    }
    Text {
        text: qsTr("Sources for this research")
        font.pixelSize: 12
        font.weight: Font.Medium
        color: QuillmarshPalette.ink
    }
    // Its own short list, so a large library makes only the boxes in view.
    ListView {
        id: checks
        objectName: "researchSourceChecks"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 220)
        clip: true
        interactive: contentHeight > height
        model: form.viewModel.sidebar.sources
        delegate: QuillmarshCheckBox {
            id: check
            objectName: "sourceCheck"
            required property int index
            required property string sourceID
            required property string title
            required property bool ticked
            width: checks.width
            text: title
            checked: ticked
            onToggled: form.viewModel.sidebar.setSourceChecked(sourceID, check.checked)
            ResearchPlacementNote { target: check; part: "source check " + check.index; viewModel: form.viewModel }
        }
    }
    LiquidGoldButtonStyle {
        id: createButton
        objectName: "researchCreate"
        Layout.fillWidth: true
        icon.name: "folder.badge.plus"
        text: form.viewModel.sidebar.createButtonLabel
        enabled: form.viewModel.sidebar.canCreate
        onClicked: form.viewModel.sidebar.submitNewResearch()
        ResearchPlacementNote { target: createButton; part: "create"; viewModel: form.viewModel }
    }
}
