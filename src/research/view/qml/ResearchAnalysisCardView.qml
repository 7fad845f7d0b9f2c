// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// One saved analysis: its question, when it was asked, its staged progress
// and its answer, whose "[n]" numbers lead to the passages they cite. The
// answer is styled text made of escaped runs; a link opens only through the
// workspace, which brings the passage into view and refuses anything else.
QuillmarshContentSurfaceModifier {
    id: card

    required property ResearchWorkspaceViewModel viewModel
    required property string analysisID
    required property string title
    required property string created
    required property bool hasWork
    required property string statusLabel
    required property string statusSymbol
    required property bool canResume
    required property string batchesLine
    required property bool showsProgressBar
    required property real progressValue
    required property real progressTotal
    required property string combiningLine
    required property string lastError
    required property bool showsNoClaims
    required property string answerMarkup
    required property list<int> linkNumbers
    required property list<int> linkStarts

    objectName: "analysis-" + analysisID
    cornerRadius: 12
    padding: 14

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            QuillmarshActionButtonStyle {
                objectName: "analysisDelete"
                Layout.alignment: Qt.AlignTop
                controlSize: ControlSize.Small
                icon.name: "trash"
                display: AbstractButton.IconOnly
                Accessible.name: qsTr("Delete analysis result")
                ToolTip.text: qsTr("Delete analysis result")
                ToolTip.visible: hovered
                enabled: card.viewModel.analysis.canDeleteResults
                onClicked: card.viewModel.analysis.requestAnalysisDeletion(card.analysisID)
            }
        }
        Text {
            text: card.created
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }

        ColumnLayout {
            objectName: "analysisProgress"
            Layout.fillWidth: true
            visible: card.hasWork
            spacing: 6
            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                SymbolImage { systemName: card.statusSymbol; size: 11; color: QuillmarshPalette.ink }
                Text {
                    objectName: "analysisStatus"
                    text: card.statusLabel
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: QuillmarshPalette.ink
                }
                Item { Layout.fillWidth: true }
                QuillmarshCompactGhostButtonStyle {
                    objectName: "analysisResume"
                    visible: card.canResume
                    text: qsTr("Resume analysis")
                    enabled: card.viewModel.analysis.canResumeAnalysis
                    onClicked: card.viewModel.analysis.resumeAnalysisAction(card.analysisID)
                }
            }
            Text {
                Layout.fillWidth: true
                text: card.batchesLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            Rectangle {
                objectName: "analysisProgressBar"
                Layout.fillWidth: true
                visible: card.showsProgressBar
                implicitHeight: 6
                radius: 3
                color: QuillmarshPalette.hairline
                Rectangle {
                    width: card.progressTotal > 0 ? parent.width * Math.min(1, card.progressValue / card.progressTotal) : 0
                    height: parent.height
                    radius: 3
                    color: QuillmarshPalette.accent
                }
            }
            Text {
                objectName: "analysisCombining"
                Layout.fillWidth: true
                visible: card.combiningLine !== ""
                text: card.combiningLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                Layout.fillWidth: true
                visible: card.canResume
                text: qsTr("Resume uses the saved passages and notes from when this analysis started.")
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            ResearchErrorNoticeView {
                Layout.fillWidth: true
                visible: card.lastError !== ""
                message: card.lastError
                fontSize: 11
            }
        }

        Text {
            Layout.fillWidth: true
            visible: card.showsNoClaims
            text: qsTr("No analysis claims have been saved yet.")
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        TextEdit {
            id: answer
            objectName: "analysisAnswer"
            Layout.fillWidth: true
            visible: card.answerMarkup !== ""
            // Our links only take the theme's accent; everything else in the
            // markup is escaped text, so no "<a" of a model's can be met here.
            text: card.answerMarkup.replace(/<a href="/g, "<a style=\"color:" + QuillmarshPalette.accent + "\" href=\"")
            textFormat: TextEdit.RichText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.ink
            onLinkActivated: link => card.viewModel.handlePassageLink(link)
            HoverHandler {
                cursorShape: answer.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.IBeamCursor
            }
            // Where each "[n]" stands, for scripts that click it.
            Repeater {
                model: card.linkNumbers.length
                delegate: Item {
                    id: linkSpot
                    required property int index
                    readonly property rect box: answer.width > 0 && answer.length > 0
                                                ? answer.positionToRectangle(card.linkStarts[index] + 1) : Qt.rect(0, 0, 0, 0)
                    x: box.x
                    y: box.y
                    width: 4
                    height: box.height
                    ResearchPlacementNote {
                        target: linkSpot
                        part: "analysis link " + card.linkNumbers[linkSpot.index]
                        viewModel: card.viewModel
                    }
                }
            }
        }
    }
}
