// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The running-job strip: what the store is doing, how long it has run, how
// much text the model returned, and Stop for a research job.
QuillmarshContentSurfaceModifier {
    id: strip
    objectName: "research.activity"
    Accessible.name: "research.activity"

    required property ResearchWorkspaceViewModel viewModel

    cornerRadius: 12
    padding: 12

    contentItem: RowLayout {
        spacing: 10

        GoldProgressBar {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            implicitWidth: 28
            implicitHeight: 4
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Text {
                objectName: "activityTitle"
                Layout.fillWidth: true
                text: strip.viewModel.activity.activityTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                font.weight: Font.Medium
                color: QuillmarshPalette.ink
            }
            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: strip.viewModel.activity.activityDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            RowLayout {
                visible: strip.viewModel.activity.elapsedLine !== ""
                spacing: 12
                Text {
                    text: strip.viewModel.activity.elapsedLine
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
                Text {
                    visible: text !== ""
                    text: strip.viewModel.activity.charactersLine
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }
        QuillmarshActionButtonStyle {
            objectName: "researchStop"
            Layout.alignment: Qt.AlignTop
            visible: strip.viewModel.activity.showsStop
            enabled: strip.viewModel.activity.canStop
            controlSize: ControlSize.Small
            text: strip.viewModel.activity.stopTitle
            onClicked: strip.viewModel.activity.stop()
        }
    }
}
