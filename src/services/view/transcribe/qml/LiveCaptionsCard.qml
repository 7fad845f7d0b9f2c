// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The live captions card, the last block of the subtitles pane: whether the
// floating captions run with their latest line and the start/stop button, the
// controller's last error, and the hint with "Change hotkey".
QuillmarshContentSurfaceModifier {
    id: card

    required property LiveCaptionsCardModel viewModel

    cornerRadius: 16
    padding: 16

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        RowLayout {
            spacing: 14
            Layout.fillWidth: true

            SymbolImage {
                objectName: "captionsSymbol"
                systemName: card.viewModel.icon
                size: 24
                color: card.viewModel.isRunning ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
            }
            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Layout.minimumWidth: 10
                Text {
                    objectName: "captionsTitle"
                    text: card.viewModel.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    objectName: "captionsStatus"
                    text: card.viewModel.statusLine
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            // Off while captions are not part of the build; the tip says so.
            HelpTip {
                text: card.viewModel.buttonTooltip
                LiquidGoldButtonStyle {
                    objectName: "captionsToggleButton"
                    text: card.viewModel.buttonTitle
                    enabled: card.viewModel.isAvailable
                    onClicked: card.viewModel.toggle()
                }
            }
        }

        QuillmarshStatusSurfaceModifier {
            objectName: "captionsError"
            visible: card.viewModel.showsError
            tone: QuillmarshStatusTone.Danger
            cornerRadius: 16
            padding: 12
            Layout.fillWidth: true

            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 12
                QuillmarshNoticeIcon {
                    systemName: "exclamationmark.triangle.fill"
                    tone: QuillmarshStatusTone.Danger
                }
                Text {
                    text: card.viewModel.errorText
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                text: qsTr("The caption bar floats above every window and can be dragged. Captions run on this computer; the language follows the global language setting.")
                font.pixelSize: 12
                color: QuillmarshPalette.inkTertiary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            LiquidGhostButtonStyle {
                objectName: "changeHotkeyButton"
                visible: card.viewModel.changeHotkeyShown
                text: qsTr("Change hotkey")
                icon.name: "keyboard"
                onClicked: card.viewModel.changeHotkey()
            }
        }
    }
}
