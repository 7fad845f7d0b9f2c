// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The question before a whole channel or playlist is transcribed: how many
// videos, where they go in the Library, and the subscription that comes with
// it. Shown while the window holds a listing and asks for the confirmation;
// either answer, or Escape, closes it.
QuillmarshPopup {
    id: dialog

    required property MainWindowModel viewModel
    readonly property ChannelBatchConfirmation confirmation: viewModel.channelConfirmation
    readonly property bool presentable: confirmation.showConfirm && confirmation.pendingMetadata

    onPresentableChanged: presentable ? open() : close()
    Component.onCompleted: if (presentable) open()
    // Closing it any other way answers like Cancel.
    onClosed: if (presentable) confirmation.cancel()

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 520
        header: QuillmarshSheetHeader {
            systemImage: "film"
            title: dialog.confirmation.title
            subtitleLineLimit: 0
        }
        content: Text {
            objectName: "channelConfirmMessage"
            text: dialog.confirmation.message
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        footer: RowLayout {
            spacing: 10
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "channelConfirmCancel"
                text: qsTr("Cancel")
                role: ButtonRole.Cancel
                onClicked: dialog.confirmation.cancel()
            }
            LiquidGoldButtonStyle {
                objectName: "channelConfirmStart"
                text: dialog.confirmation.actionTitle
                isDefaultAction: true
                onClicked: dialog.confirmation.confirm()
            }
        }
    }
}
