// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The open panel of the window. When the chooser asks, a small sheet offers
// files or a folder (this toolkit has no single dialog for both); each choice
// opens its own system dialog, and what the user confirms goes back to the
// chooser. Closing any of them picks nothing. Fill the window with it.
Item {
    id: panel

    required property DialogMediaFileChooser chooser

    Connections {
        target: panel.chooser
        function onOpenRequested() { choice.open() }
    }

    QuillmarshPopup {
        id: choice
        objectName: "openPanelChoice"

        contentItem: QuillmarshSheetScaffold {
            sheetWidth: 520
            header: QuillmarshSheetHeader {
                systemImage: "doc.badge.plus"
                title: panel.chooser.acceptTitle
            }
            content: Text {
                objectName: "openPanelMessage"
                text: panel.chooser.message
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
            footer: RowLayout {
                spacing: 10
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle {
                    objectName: "openPanelCancel"
                    text: panel.chooser.cancelTitle
                    role: ButtonRole.Cancel
                    onClicked: choice.close()
                }
                LiquidGhostButtonStyle {
                    objectName: "openPanelFolder"
                    text: panel.chooser.folderTitle
                    icon.name: "folder"
                    onClicked: {
                        choice.close()
                        folderDialog.open()
                    }
                }
                LiquidGoldButtonStyle {
                    objectName: "openPanelFiles"
                    text: panel.chooser.filesTitle
                    icon.name: "doc"
                    isDefaultAction: true
                    onClicked: {
                        choice.close()
                        filesDialog.open()
                    }
                }
            }
        }
    }

    FileDialog {
        id: filesDialog
        title: panel.chooser.message
        acceptLabel: panel.chooser.acceptTitle
        rejectLabel: panel.chooser.cancelTitle
        fileMode: FileDialog.OpenFiles
        nameFilters: panel.chooser.nameFilters
        onAccepted: panel.chooser.choose(selectedFiles)
    }

    FolderDialog {
        id: folderDialog
        title: panel.chooser.message
        acceptLabel: panel.chooser.acceptTitle
        rejectLabel: panel.chooser.cancelTitle
        onAccepted: panel.chooser.choose([selectedFolder])
    }
}
