// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The speech server's setup panel of a role section: the numbered steps, the
// check-again row with the panel's note, and the closing caption.
Item {
    id: panel

    required property SpeechServerPanelModel viewModel

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        Text {
            text: panel.viewModel.header
            font.pixelSize: 10
            font.weight: Font.DemiBold
            font.letterSpacing: 1.4
            color: QuillmarshPalette.accent
        }

        SpeechServerStepRow {
            objectName: "switchOnStep"
            Layout.fillWidth: true
            visible: panel.viewModel.showsSwitchOnStep
            number: 1
            title: panel.viewModel.switchOnTitle
            detail: panel.viewModel.switchOnDetail
        }
        RowLayout {
            Layout.leftMargin: 30
            visible: panel.viewModel.showsSwitchOnStep
            spacing: 8
            LiquidGoldButtonStyle {
                objectName: "switchOnButton"
                text: qsTr("Switch it on")
                enabled: !panel.viewModel.busy
                onClicked: panel.viewModel.enableSpeechPack()
            }
            LiquidGhostButtonStyle {
                objectName: "automaticChoiceButton"
                text: qsTr("Use the automatic choice")
                enabled: !panel.viewModel.busy
                onClicked: panel.viewModel.useAutomaticChoice()
            }
        }

        SpeechServerStepRow {
            objectName: "modelStep"
            Layout.fillWidth: true
            number: panel.viewModel.modelStepNumber
            done: panel.viewModel.modelDownloaded
            title: panel.viewModel.modelTitle
            detail: panel.viewModel.modelDetail
            LiquidGoldButtonStyle {
                objectName: "downloadButton"
                visible: !panel.viewModel.modelDownloaded
                text: qsTr("Download now")
                enabled: panel.viewModel.canDownload
                onClicked: panel.viewModel.download()
            }
        }

        SpeechServerStepRow {
            objectName: "engineStep"
            Layout.fillWidth: true
            number: panel.viewModel.engineStepNumber
            title: panel.viewModel.engineTitle
            detail: qsTr("The local speech server is not available on Linux yet.")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Basic.BusyIndicator {
                visible: panel.viewModel.busy
                running: visible
                implicitWidth: 18
                implicitHeight: 18
            }
            Text {
                objectName: "panelNote"
                Layout.fillWidth: true
                visible: text.length > 0
                text: panel.viewModel.note
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            Item {
                Layout.fillWidth: true
                visible: panel.viewModel.note.length === 0
            }
            LiquidGhostButtonStyle {
                objectName: "checkAgainButton"
                text: qsTr("Check again")
                enabled: !panel.viewModel.busy
                onClicked: panel.viewModel.checkAgain()
            }
        }

        Text {
            Layout.fillWidth: true
            text: panel.viewModel.closingText
            wrapMode: Text.WordWrap
            font.pixelSize: 10
            color: QuillmarshPalette.inkTertiary
        }
    }
}
