// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The one deletion question: what is deleted and what is kept, Cancel and a
// destructive Delete. Escape answers like Cancel.
QuillmarshPopup {
    id: dialog
    objectName: "researchDeletion"

    required property ResearchWorkspaceViewModel viewModel
    readonly property bool shown: viewModel.deletion.hasPendingDeletion

    background: Rectangle {
        radius: 16
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (dialog.viewModel.deletion.hasPendingDeletion) dialog.viewModel.deletion.cancelDeletion()

    contentItem: QuillmarshSheetScaffold {
        sheetWidth: 440
        header: QuillmarshSheetHeader {
            systemImage: "exclamationmark.triangle.fill"
            tone: QuillmarshStatusTone.Warning
            title: dialog.viewModel.deletion.deletionTitle
            subtitleLineLimit: 0
        }
        content: Text {
            objectName: "deletionMessage"
            text: dialog.viewModel.deletion.deletionMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
        footer: RowLayout {
            spacing: 10
            Item { Layout.fillWidth: true }
            QuillmarshActionButtonStyle {
                objectName: "deletionCancel"
                text: qsTr("Cancel")
                role: ButtonRole.Cancel
                onClicked: dialog.viewModel.deletion.cancelDeletion()
            }
            QuillmarshDestructiveButtonStyle {
                id: deleteButton
                objectName: "deletionConfirm"
                text: qsTr("Delete")
                role: ButtonRole.Destructive
                enabled: dialog.viewModel.deletion.canConfirmDeletion
                onClicked: dialog.viewModel.deletion.confirmDeletion()
                ResearchPlacementNote { target: deleteButton; part: "confirm delete"; viewModel: dialog.viewModel }
            }
        }
    }
}
