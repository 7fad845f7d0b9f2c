// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The answer of a research whose topic asks for an exact count: not started
// with its count button, or the complete answer with where it was counted.
ColumnLayout {
    id: panel

    required property ResearchWorkspaceViewModel viewModel

    spacing: 10

    // Not started.
    RowLayout {
        visible: !panel.viewModel.counts.countComplete
        spacing: 6
        SymbolImage { systemName: "number"; size: 15; color: QuillmarshPalette.ink }
        Text {
            text: qsTr("Exact count not started")
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
    }
    Text {
        Layout.fillWidth: true
        visible: !panel.viewModel.counts.countComplete
        text: qsTr("This question needs a complete text count. No model or thematic scan is needed.")
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
    }
    LiquidGoldButtonStyle {
        id: countButton
        objectName: "researchCountTopic"
        visible: !panel.viewModel.counts.countComplete
        icon.name: "number"
        text: panel.viewModel.counts.countTopicButtonTitle
        enabled: !panel.viewModel.isBusy
        onClicked: panel.viewModel.counts.countTopicTerm()
    }

    // Complete.
    RowLayout {
        visible: panel.viewModel.counts.countComplete
        spacing: 6
        SymbolImage { systemName: "checkmark.circle.fill"; size: 13; color: QuillmarshPalette.accent }
        Text {
            text: qsTr("Exact count complete")
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: QuillmarshPalette.accent
        }
    }
    TextEdit {
        objectName: "research.exactCount.answer"
        Accessible.name: "research.exactCount.answer"
        Layout.fillWidth: true
        visible: panel.viewModel.counts.countComplete
        text: panel.viewModel.counts.countAnswer
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font.pixelSize: 20
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    Text {
        Layout.fillWidth: true
        visible: panel.viewModel.counts.countComplete
        text: panel.viewModel.counts.countCheckedLine
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.ink
    }
    Text {
        Layout.fillWidth: true
        visible: panel.viewModel.counts.countComplete
        text: panel.viewModel.counts.countedAtLine
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    Text {
        Layout.fillWidth: true
        visible: panel.viewModel.counts.showsZeroSentence
        text: qsTr("Zero is the completed result: the exact word or phrase was not found.")
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: QuillmarshPalette.ink
    }
    QuillmarshActionButtonStyle {
        id: findButton
        objectName: "researchFindResult"
        visible: panel.viewModel.counts.countComplete
        text: qsTr("Find occurrences")
        enabled: panel.viewModel.counts.canFindResult
        onClicked: panel.viewModel.counts.findResultOccurrences()
        ResearchPlacementNote { target: findButton; part: "find occurrences"; viewModel: panel.viewModel }
    }

    // Both states.
    Text {
        Layout.fillWidth: true
        text: qsTr("Exact spelling, without translation or word-form matching. Case is ignored; accents and hyphens remain significant.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("A word in Russian will not match its English translation. Check the spelling used in the source.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
}
