// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The selected research's overview: what it asks over which sources, then
// either the count answer with the exact counts, or the scan's progress and
// run control with the exact counts folded away.
ColumnLayout {
    id: pane
    objectName: "researchOverview"

    required property ResearchWorkspaceViewModel viewModel

    spacing: 20

    ColumnLayout {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        spacing: 6
        TextEdit {
            objectName: "researchQuestion"
            Layout.fillWidth: true
            text: pane.viewModel.overview.questionLine
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.ink
        }
        Text {
            Layout.fillWidth: true
            text: pane.viewModel.overview.sourcesLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }

    // The count layout.
    QuillmarshContentSurfaceModifier {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        visible: pane.viewModel.overview.isCountLayout
        cornerRadius: 12
        padding: 16
        contentItem: ResearchCountPanel { viewModel: pane.viewModel }
    }
    ResearchExactCounts {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        visible: pane.viewModel.overview.isCountLayout
        viewModel: pane.viewModel
    }

    // The scan layout.
    ColumnLayout {
        objectName: "research.scan.summary"
        Accessible.name: "research.scan.summary"
        Layout.fillWidth: true
        Layout.rightMargin: 6
        visible: !pane.viewModel.overview.isCountLayout
        spacing: 10

        RowLayout {
            spacing: 6
            SymbolImage { systemName: pane.viewModel.overview.scanStatusSymbol; size: 15; color: QuillmarshPalette.ink }
            Text {
                text: pane.viewModel.overview.scanStatusTitle
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
        }
        Text {
            Layout.fillWidth: true
            text: pane.viewModel.overview.scanProgressText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: pane.viewModel.overview.scanProgressIsHint ? QuillmarshPalette.inkSecondary : QuillmarshPalette.ink
        }
        Text {
            Layout.fillWidth: true
            visible: text !== ""
            text: pane.viewModel.overview.scanFinishedText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.ink
        }
        ColumnLayout {
            Layout.fillWidth: true
            visible: pane.viewModel.overview.showsProgressBar
            spacing: 6
            Rectangle {
                objectName: "researchScanProgress"
                Layout.fillWidth: true
                implicitHeight: 6
                radius: 3
                color: QuillmarshPalette.hairline
                Rectangle {
                    width: pane.viewModel.overview.progressTotal > 0
                           ? parent.width * Math.min(1, pane.viewModel.overview.progressValue / pane.viewModel.overview.progressTotal) : 0
                    height: parent.height
                    radius: 3
                    color: QuillmarshPalette.accent
                }
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("The progress bar advances when a complete section has been checked and saved. The model may work on one section for several minutes.")
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }
        LiquidGoldButtonStyle {
            objectName: "researchRun"
            visible: pane.viewModel.overview.showsRunControl
            icon.name: "text.magnifyingglass"
            text: pane.viewModel.overview.runControlTitle
            onClicked: pane.viewModel.overview.runSelectedResearch()
        }
        ResearchErrorNoticeView {
            Layout.fillWidth: true
            visible: pane.viewModel.overview.lastError !== ""
            message: pane.viewModel.overview.lastError
            fontSize: 11
        }
        ResearchDisclosure {
            Layout.fillWidth: true
            title: qsTr("Coverage and extraction details")
            Text {
                Layout.fillWidth: true
                text: qsTr("A full scan reviews all extracted text. It cannot guarantee finding every indirect connection. Extraction and OCR may omit content; check important passages against the original.")
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: pane.viewModel.overview.modelLabel
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        visible: pane.viewModel.overview.showsCollectionActions
        spacing: 8
        RowLayout {
            spacing: 10
            QuillmarshActionButtonStyle {
                icon.name: "quote.opening"
                text: pane.viewModel.overview.browsePassagesTitle
                onClicked: pane.viewModel.overview.browsePassages()
            }
            QuillmarshActionButtonStyle {
                icon.name: "sparkles"
                text: qsTr("Analyze the collection")
                onClicked: pane.viewModel.overview.analyzeCollection()
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("The scan is complete when all extracted text has been reviewed. AI explanations still need your judgment.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
    ResearchDisclosure {
        Layout.fillWidth: true
        Layout.rightMargin: 6
        Layout.bottomMargin: 12
        visible: !pane.viewModel.overview.isCountLayout
        title: qsTr("Exact text counts")
        fontSize: 13
        ResearchExactCounts {
            Layout.fillWidth: true
            Layout.topMargin: 8
            viewModel: pane.viewModel
        }
    }
}
