// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The selected research's analyses: the question, how many passages take
// part, the button that starts an analysis, then one card per analysis,
// newest first.
ColumnLayout {
    id: pane
    objectName: "researchAnalysis"

    required property ResearchWorkspaceViewModel viewModel

    spacing: 12

    QuillmarshSectionHeading {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        title: qsTr("Analyze the collection")
        systemImage: "sparkles"
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("Analysis uses included passages and their notes. Add modern sources to this research to compare periods.")
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    ScrollView {
        id: questionScroll
        Layout.fillWidth: true
        Layout.rightMargin: 6
        // Two lines at least, five at most; longer questions scroll.
        Layout.preferredHeight: Math.min(Math.max(questionField.implicitHeight, 2 * 18 + 18), 5 * 18 + 18)
        clip: true
        TextArea {
            id: questionField
            objectName: "researchQuestionField"
            placeholderText: qsTr("Ask a comparison or analysis question")
            placeholderTextColor: QuillmarshPalette.inkTertiary
            Accessible.name: qsTr("Ask a comparison or analysis question")
            text: pane.viewModel.analysis.question
            onTextChanged: if (text !== pane.viewModel.analysis.question) pane.viewModel.analysis.question = text
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.ink
            padding: 9
            background: Rectangle {
                radius: 10
                color: QuillmarshPalette.surfaceRaised
                border.width: questionField.activeFocus ? 1.5 : 1
                border.color: questionField.activeFocus ? QuillmarshPalette.accent : QuillmarshPalette.hairline
                QuillmarshFocusRing {
                    cornerRadius: 10
                    gap: 0
                    textField: questionField
                }
            }
        }
    }
    Text {
        objectName: "researchAnalysisIncluded"
        Layout.fillWidth: true
        text: pane.viewModel.passages.passagesInclusionLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
    }
    LiquidGoldButtonStyle {
        objectName: "researchAnalyze"
        icon.name: "sparkles"
        text: qsTr("Analyze included passages")
        enabled: pane.viewModel.analysis.canAnalyze
        onClicked: pane.viewModel.analysis.analyzeIncludedPassages()
    }
    Repeater {
        model: pane.viewModel.analysis.analysisCards
        delegate: ResearchAnalysisCardView {
            Layout.fillWidth: true
            Layout.rightMargin: 6
            viewModel: pane.viewModel
        }
    }
}
