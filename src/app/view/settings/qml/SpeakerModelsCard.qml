// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// Speaker detection's models: what they do, their status and size, the
// preparation's failure, and Install (or Load).
Item {
    id: card

    required property SpeakerModelsCardModel viewModel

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
            text: qsTr("Labels who spoke when in transcribed recordings. The models download once and run on this computer.")
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkTertiary
        }

        RowLayout {
            objectName: "speakerStatusRow"
            Layout.fillWidth: true
            spacing: 8

            SymbolImage {
                systemName: card.viewModel.ready ? "checkmark.circle.fill" : "arrow.down.circle"
                color: card.viewModel.ready ? QuillmarshPalette.success : QuillmarshPalette.accent
            }
            Text {
                objectName: "speakerStatusText"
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
                objectName: "speakerPrepareButton"
                visible: card.viewModel.canPrepare
                text: card.viewModel.prepareText
                onClicked: card.viewModel.prepare()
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
