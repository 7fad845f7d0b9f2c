// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Window
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The open panel of the window. When the chooser asks, a small sheet offers
// files or a folder (this toolkit has no single dialog for both); each choice
// opens its own dialog (the application's file dialogs where the chooser has
// them; else the desktop's where the platform theme offers one, Qt's own
// otherwise), and what the user confirms goes back to the chooser.
// Closing any of them picks nothing. Fill the window with it.
Item {
    id: panel

    required property DialogMediaFileChooser chooser
    // The module Qt's own file and folder dialogs are built from, which the
    // package qml6-module-qt-labs-folderlistmodel brings.
    property string dialogModule: "Qt.labs.folderlistmodel"

    Connections {
        target: panel.chooser
        function onOpenRequested() {
            choice.dialogMissing = false
            choice.open()
        }
    }

    // Opening one of Qt's own dialogs without their module takes the whole
    // process down. The module is looked for first, so its absence is said
    // in the choice sheet instead.
    function dialogsCanLoad() {
        try {
            Qt.createQmlObject("import QtQml\nimport " + dialogModule + "\nQtObject {}", panel, "dialogModuleCheck")
                .destroy()
            return true
        } catch (error) {
            return false
        }
    }

    // The application's own dialogs first (those of the Translate section);
    // the view's, built from Qt's dialog module, when it has none.
    function openDialog(dialog, openApplicationDialog) {
        if (openApplicationDialog()) {
            choice.close()
            return
        }
        if (!dialogsCanLoad()) {
            choice.dialogMissing = true
            return
        }
        choice.close()
        dialog.open()
    }

    QuillmarshPopup {
        id: choice
        objectName: "openPanelChoice"

        // A dialog could not be opened: the sheet says why and stays.
        property bool dialogMissing: false

        contentItem: QuillmarshSheetScaffold {
            sheetWidth: 520
            header: QuillmarshSheetHeader {
                systemImage: "doc.badge.plus"
                title: panel.chooser.acceptTitle
            }
            content: ColumnLayout {
                spacing: 10
                Text {
                    objectName: "openPanelMessage"
                    Layout.fillWidth: true
                    text: panel.chooser.message
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: QuillmarshPalette.inkSecondary
                }
                Text {
                    objectName: "openPanelFailure"
                    Layout.fillWidth: true
                    visible: choice.dialogMissing
                    text: qsTr("The file dialog could not be opened: the package qml6-module-qt-labs-folderlistmodel is not installed.")
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: QuillmarshPalette.danger
                }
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
                    onClicked: panel.openDialog(folderDialog, () => panel.chooser.openFolderDialog())
                }
                LiquidGoldButtonStyle {
                    objectName: "openPanelFiles"
                    text: panel.chooser.filesTitle
                    icon.name: "doc"
                    isDefaultAction: true
                    onClicked: panel.openDialog(filesDialog, () => panel.chooser.openFilesDialog())
                }
            }
        }
    }

    FileDialog {
        id: filesDialog
        objectName: "filesDialog"
        // The window the panel is shown in, which it may join only after it
        // is made; without one Qt's own dialog has nowhere to open.
        parentWindow: panel.Window.window
        title: panel.chooser.message
        acceptLabel: panel.chooser.acceptTitle
        rejectLabel: panel.chooser.cancelTitle
        fileMode: FileDialog.OpenFiles
        nameFilters: panel.chooser.nameFilters
        onAccepted: panel.chooser.choose(selectedFiles)
    }

    FolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        parentWindow: panel.Window.window
        title: panel.chooser.message
        acceptLabel: panel.chooser.acceptTitle
        rejectLabel: panel.chooser.cancelTitle
        onAccepted: panel.chooser.choose([selectedFolder])
    }
}
