// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe

// The card of the running or last job: its symbol, title and status line, the
// activity bar while it runs, and its stop and cancel buttons, or Dismiss once
// it has ended.
QuillmarshStatusSurfaceModifier {
    id: card

    required property LastJobCardModel viewModel

    visible: viewModel.shown
    tone: viewModel.tone
    cornerRadius: 16
    padding: 14

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12

        QuillmarshNoticeIcon {
            objectName: "lastJobSymbol"
            systemName: card.viewModel.symbol
            tone: card.viewModel.tone
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "lastJobTitle"
                text: card.viewModel.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                objectName: "lastJobStatus"
                Layout.fillWidth: true
                text: card.viewModel.statusTitle
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: 11
                color: card.viewModel.hasJobFailure ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary
            }
            GoldProgressBar {
                visible: card.viewModel.isJobActive
                progress: card.viewModel.statusTitle
                Layout.preferredWidth: 230
                Layout.preferredHeight: 2
            }
        }
        HelpTip {
            visible: card.viewModel.showsTranscriptionControl
            text: card.viewModel.transcriptionControlHelp
            QuillmarshDestructiveButtonStyle {
                objectName: "transcriptionControl"
                text: card.viewModel.transcriptionControlTitle
                enabled: card.viewModel.transcriptionControlEnabled
                onClicked: card.viewModel.stopTranscription()
            }
        }
        HelpTip {
            visible: card.viewModel.showsVideoCancel
            text: card.viewModel.videoCancelHelp
            QuillmarshDestructiveButtonStyle {
                objectName: "videoCancel"
                text: card.viewModel.cancelTitle
                enabled: card.viewModel.videoCancelEnabled
                onClicked: card.viewModel.cancelVideoSave()
            }
        }
        HelpTip {
            visible: !card.viewModel.isJobActive
            text: card.viewModel.dismissHelp
            QuillmarshNeutralIconButtonStyle {
                objectName: "dismissButton"
                size: 30
                icon.name: "xmark"
                Accessible.name: card.viewModel.dismissHelp
                onClicked: card.viewModel.dismiss()
            }
        }
    }
}
