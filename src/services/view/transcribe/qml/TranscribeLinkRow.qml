// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The link row: the field bound to the window's link text, the stop button
// while a link or video downloads, Clear while the field holds text, "Save
// video only…" while it holds a link that is not an audio file's, and
// Transcribe.
QuillmarshFunctionalGlassModifier {
    id: row

    required property TranscribePaneModel viewModel

    cornerRadius: 14
    interactive: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        SymbolImage {
            systemName: "link"
            color: QuillmarshPalette.inkSecondary
        }
        Basic.TextField {
            id: field
            objectName: "linkField"
            Layout.fillWidth: true
            background: null
            leftPadding: 0
            rightPadding: 0
            text: row.viewModel.urlInput
            placeholderText: row.viewModel.linkPlaceholder
            placeholderTextColor: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                          QuillmarshPalette.inkSecondary.b, 0.7)
            color: QuillmarshPalette.ink
            font.pixelSize: 14
            onTextEdited: row.viewModel.urlInput = text
            // Return submits even while a download runs; the button does not.
            onAccepted: row.viewModel.submitLink()

            // Where the field sits in the window, for scripts that drive it.
            Timer {
                interval: 1000
                repeat: true
                running: field.visible
                onTriggered: row.viewModel.notePlacement("link field", field.mapToItem(null, 0, 0, field.width, field.height))
            }

            QuillmarshFocusRing {
                anchors.leftMargin: -8
                anchors.rightMargin: -8
                cornerRadius: 8
                textField: field
            }
        }
        HelpTip {
            visible: row.viewModel.showsStopDownload
            text: row.viewModel.stopDownloadHelp
            QuillmarshDestructiveButtonStyle {
                objectName: "stopDownloadButton"
                text: row.viewModel.cancelTitle
                icon.name: "stop.circle.fill"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                onClicked: row.viewModel.stopLinkDownload()
            }
        }
        HelpTip {
            visible: row.viewModel.hasText
            text: row.viewModel.clearHelp
            QuillmarshNeutralIconButtonStyle {
                objectName: "clearButton"
                size: 30
                icon.name: "xmark"
                Accessible.name: row.viewModel.clearHelp
                onClicked: row.viewModel.clearLink()
            }
        }
        HelpTip {
            visible: row.viewModel.showsSaveVideo
            text: row.viewModel.saveVideoHelp
            LiquidGhostButtonStyle {
                objectName: "saveVideoButton"
                text: row.viewModel.saveVideoTitle
                icon.name: "arrow.down.circle"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                enabled: row.viewModel.saveVideoEnabled
                onClicked: row.viewModel.downloadLink()
            }
        }
        HelpTip {
            text: row.viewModel.transcribeHelp
            LiquidGoldButtonStyle {
                objectName: "transcribeButton"
                text: row.viewModel.transcribeTitle
                icon.name: "arrow.right"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                enabled: row.viewModel.transcribeEnabled
                onClicked: row.viewModel.submitLink()
            }
        }
    }
}
