// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// Search by meaning: what the model adds to library search, its status and
// size, the install's failure, and Install.
Item {
    id: card

    required property SentenceEmbeddingCardModel viewModel

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    // The pack may have been installed or removed while the card was away.
    Component.onCompleted: card.viewModel.refreshReadiness()

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: card.viewModel.descriptionText
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkTertiary
        }

        RowLayout {
            objectName: "meaningSearchStatusRow"
            Layout.fillWidth: true
            spacing: 8

            SymbolImage {
                systemName: card.viewModel.installed ? "checkmark.circle.fill" : "arrow.down.circle"
                color: card.viewModel.installed ? QuillmarshPalette.success : QuillmarshPalette.accent
            }
            Text {
                objectName: "meaningSearchStatusText"
                Layout.fillWidth: true
                text: card.viewModel.statusText
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: QuillmarshPalette.inkSecondary
            }
            Basic.BusyIndicator {
                visible: card.viewModel.busy
                running: visible
                implicitWidth: 18
                implicitHeight: 18
            }
            LiquidGhostButtonStyle {
                id: installButton
                objectName: "meaningSearchInstallButton"
                // Where the button sits in the window, for scripts that drive it.
                Timer {
                    interval: 1000
                    repeat: true
                    running: installButton.visible
                    onTriggered: SettingsPlacements.note("meaning search install",
                                                         installButton.mapToItem(null, 0, 0, installButton.width,
                                                                                 installButton.height))
                }
                visible: card.viewModel.canInstall
                text: card.viewModel.installText
                onClicked: card.viewModel.install()
            }
        }

        Text {
            Layout.fillWidth: true
            visible: text.length > 0
            text: card.viewModel.errorText
            wrapMode: Text.WordWrap
            font.pixelSize: 11
            color: QuillmarshPalette.danger
        }
    }
}
