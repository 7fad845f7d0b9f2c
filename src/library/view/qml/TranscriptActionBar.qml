// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Library
import Quillmarsh.Ui

// The action bar in the transcript's header. It shows the full bar when that
// fits the width it is given, otherwise the compact bar, whose More menu holds
// the actions the full bar shows as buttons. It also draws the save dialog of
// the exports and the alert of a failed export.
Item {
    id: bar

    required property TranscriptActionsModel viewModel
    readonly property bool compact: fullBar.implicitWidth > width

    implicitWidth: compactBar.implicitWidth
    implicitHeight: Math.max(fullBar.implicitHeight, compactBar.implicitHeight)

    // Whether the transcript's readable file exists is asked each time the bar shows.
    Component.onCompleted: viewModel.refreshReadableFile()
    onVisibleChanged: if (visible) viewModel.refreshReadableFile()

    // Copy, Edit, Save and Cancel stand at the start of both forms.
    component EditingButtons: RowLayout {
        id: editing
        property bool withTooltips: true
        spacing: 8

        QuillmarshActionButtonStyle {
            objectName: "copyButton"
            controlSize: ControlSize.Small
            text: qsTr("Copy")
            icon.name: "doc.on.doc"
            enabled: bar.viewModel.actionsEnabled
            Basic.ToolTip.text: bar.viewModel.copyTooltip
            Basic.ToolTip.visible: hovered
            onClicked: bar.viewModel.copyTranscript()
        }
        QuillmarshActionButtonStyle {
            objectName: "editButton"
            visible: !bar.viewModel.isEditing
            controlSize: ControlSize.Small
            text: qsTr("Edit")
            icon.name: "pencil"
            enabled: bar.viewModel.hasItem
            Basic.ToolTip.text: editing.withTooltips ? bar.viewModel.editTooltip : ""
            Basic.ToolTip.visible: hovered && editing.withTooltips
            onClicked: bar.viewModel.beginEdit()
            function notePlacement() {
                if (visible && width > 0)
                    bar.viewModel.notePlacement("edit button", mapToItem(null, 0, 0, width, height))
            }
            onVisibleChanged: Qt.callLater(notePlacement)
            onWidthChanged: Qt.callLater(notePlacement)
            onXChanged: Qt.callLater(notePlacement)
        }
        QuillmarshActionButtonStyle {
            objectName: "saveButton"
            visible: bar.viewModel.isEditing
            controlSize: ControlSize.Small
            text: qsTr("Save")
            icon.name: "checkmark.circle.fill"
            Basic.ToolTip.text: editing.withTooltips ? qsTr("Save the edited text") : ""
            Basic.ToolTip.visible: hovered && editing.withTooltips
            onClicked: bar.viewModel.saveEdit()
        }
        QuillmarshActionButtonStyle {
            objectName: "cancelButton"
            visible: bar.viewModel.isEditing
            controlSize: ControlSize.Small
            text: qsTr("Cancel")
            icon.name: "xmark"
            Basic.ToolTip.text: editing.withTooltips ? qsTr("Discard the edit") : ""
            Basic.ToolTip.visible: hovered && editing.withTooltips
            onClicked: bar.viewModel.cancelEdit()
        }
    }

    component DeleteButton: QuillmarshDestructiveButtonStyle {
        objectName: "deleteButton"
        text: qsTr("Delete")
        icon.name: "trash"
        role: ButtonRole.Destructive
        enabled: bar.viewModel.actionsEnabled
        Basic.ToolTip.text: bar.viewModel.deleteTooltip
        Basic.ToolTip.visible: hovered
        onClicked: bar.viewModel.deleteItem()
    }

    RowLayout {
        id: fullBar
        objectName: "fullActionBar"
        anchors.fill: parent
        visible: !bar.compact
        spacing: 8

        EditingButtons {}
        QuillmarshActionButtonStyle {
            objectName: "dubButton"
            visible: bar.viewModel.dubShown
            controlSize: ControlSize.Small
            text: qsTr("Dub with voice (experimental)")
            icon.name: "waveform.and.person.filled"
            enabled: bar.viewModel.actionsEnabled
            onClicked: bar.viewModel.startDubbing()
        }
        QuillmarshActionButtonStyle {
            objectName: "readAloudButton"
            controlSize: ControlSize.Small
            text: bar.viewModel.readAloudTitle
            icon.name: bar.viewModel.readAloudSymbol
            enabled: bar.viewModel.actionsEnabled
            Basic.ToolTip.text: qsTr("Read this transcript aloud")
            Basic.ToolTip.visible: hovered
            onClicked: bar.viewModel.toggleReadAloud()
        }
        QuillmarshActionButtonStyle {
            objectName: "meetingBriefButton"
            controlSize: ControlSize.Small
            text: qsTr("Meeting brief")
            icon.name: "list.bullet.clipboard"
            enabled: bar.viewModel.meetingBriefEnabled
            Basic.ToolTip.text: bar.viewModel.meetingBriefTooltip
            Basic.ToolTip.visible: hovered
            onClicked: bar.viewModel.startMeetingBrief()
            function notePlacement() {
                if (visible && width > 0)
                    bar.viewModel.notePlacement("meeting brief button", mapToItem(null, 0, 0, width, height))
            }
            onVisibleChanged: Qt.callLater(notePlacement)
            onWidthChanged: Qt.callLater(notePlacement)
            onXChanged: Qt.callLater(notePlacement)
        }
        QuillmarshActionButtonStyle {
            id: exportButton
            objectName: "exportButton"
            controlSize: ControlSize.Small
            text: qsTr("Export")
            icon.name: "square.and.arrow.up"
            enabled: bar.viewModel.actionsEnabled
            onClicked: exportMenu.popup(exportButton, 0, exportButton.height)

            TranscriptExportMenu {
                id: exportMenu
                objectName: "exportMenu"
                actions: bar.viewModel
            }
        }
        QuillmarshActionButtonStyle {
            id: translateButton
            objectName: "translateButton"
            visible: bar.viewModel.translation.available
            controlSize: ControlSize.Small
            text: qsTr("Translate")
            icon.name: "character.bubble"
            enabled: bar.viewModel.actionsEnabled
            onClicked: translateMenu.popup(translateButton, 0, translateButton.height)
            function notePlacement() {
                if (visible && width > 0)
                    bar.viewModel.notePlacement("translate button", mapToItem(null, 0, 0, width, height))
            }
            onVisibleChanged: Qt.callLater(notePlacement)
            onWidthChanged: Qt.callLater(notePlacement)
            onXChanged: Qt.callLater(notePlacement)

            TranscriptTranslateMenu {
                id: translateMenu
                objectName: "translateMenu"
                actions: bar.viewModel
            }
        }
        Item { Layout.fillWidth: true }
        QuillmarshActionButtonStyle {
            objectName: "revealButton"
            visible: bar.viewModel.revealShown
            controlSize: ControlSize.Small
            text: qsTr("Show in Folder")
            icon.name: "folder"
            enabled: bar.viewModel.actionsEnabled
            Basic.ToolTip.text: qsTr("Show this transcript's file in the file manager")
            Basic.ToolTip.visible: hovered
            onClicked: bar.viewModel.revealTranscript()
        }
        DeleteButton {}
    }

    RowLayout {
        id: compactBar
        objectName: "compactActionBar"
        anchors.fill: parent
        visible: bar.compact
        spacing: 8

        EditingButtons { withTooltips: false }
        QuillmarshActionButtonStyle {
            id: moreButton
            objectName: "moreButton"
            controlSize: ControlSize.Small
            text: qsTr("More")
            icon.name: "ellipsis.circle"
            onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
            function notePlacement() {
                if (visible && width > 0)
                    bar.viewModel.notePlacement("more button", mapToItem(null, 0, 0, width, height))
            }
            onVisibleChanged: Qt.callLater(notePlacement)
            onWidthChanged: Qt.callLater(notePlacement)
            onXChanged: Qt.callLater(notePlacement)

            QuillmarshMenu {
                id: moreMenu
                objectName: "moreMenu"
                background.implicitWidth: 220
                // A build without the card has no Translate submenu.
                Component.onCompleted: if (!bar.viewModel.translation.available) removeMenu(moreTranslateMenu)

                QuillmarshMenuItem {
                    objectName: "moreDub"
                    visible: bar.viewModel.dubShown
                    text: qsTr("Dub with voice (experimental)")
                    enabled: bar.viewModel.actionsEnabled
                    onTriggered: bar.viewModel.startDubbing()
                }
                QuillmarshMenuItem {
                    objectName: "moreReadAloud"
                    text: bar.viewModel.readAloudTitle
                    enabled: bar.viewModel.actionsEnabled
                    onTriggered: bar.viewModel.toggleReadAloud()
                }
                QuillmarshMenuItem {
                    id: moreMeetingBrief
                    objectName: "moreMeetingBrief"
                    text: qsTr("Meeting brief")
                    enabled: bar.viewModel.meetingBriefEnabled
                    onTriggered: bar.viewModel.startMeetingBrief()
                    // Where the entry sits while the menu is open, for a script driving the window.
                    Timer {
                        interval: 250
                        repeat: true
                        running: moreMenu.opened
                        onTriggered: bar.viewModel.notePlacement("more meeting brief",
                            moreMeetingBrief.mapToItem(null, 0, 0, moreMeetingBrief.width, moreMeetingBrief.height))
                    }
                }
                Basic.MenuSeparator {}
                TranscriptExportMenu {
                    objectName: "moreExportMenu"
                    actions: bar.viewModel
                }
                TranscriptTranslateMenu {
                    id: moreTranslateMenu
                    objectName: "moreTranslateMenu"
                    actions: bar.viewModel
                }
                QuillmarshMenuItem {
                    objectName: "moreReveal"
                    visible: bar.viewModel.revealShown
                    text: qsTr("Show in Folder")
                    enabled: bar.viewModel.actionsEnabled
                    onTriggered: bar.viewModel.revealTranscript()
                }
            }
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
        DeleteButton {}
    }

    // The system's save dialog, when the bar was given no other one.
    FileDialog {
        id: saveDialog
        fileMode: FileDialog.SaveFile
        // Qt's own dialog reads "Open" on its button in every mode unless told.
        acceptLabel: qsTr("Save")
        rejectLabel: qsTr("Cancel")
        nameFilters: bar.viewModel.fileDialog.nameFilters
        onAccepted: bar.viewModel.fileDialog.accept(selectedFile)
        onRejected: bar.viewModel.fileDialog.reject()
    }

    Connections {
        target: bar.viewModel.fileDialog
        function onOpenRequested() {
            saveDialog.selectedFile = bar.viewModel.fileDialog.proposedFile
            saveDialog.open()
        }
    }

    QuillmarshDialog {
        id: failureAlert
        objectName: "exportFailureAlert"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        padding: 0
        background: Item {}
        onClosed: bar.viewModel.dismissExportFailure()

        contentItem: QuillmarshSheetScaffold {
            sheetWidth: 420
            header: QuillmarshSheetHeader {
                systemImage: "exclamationmark.triangle.fill"
                tone: QuillmarshStatusTone.Warning
                title: bar.viewModel.exportFailureTitle
            }
            content: Text {
                objectName: "exportFailureText"
                text: bar.viewModel.exportFailureText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
            footer: RowLayout {
                Item { Layout.fillWidth: true }
                LiquidGoldButtonStyle {
                    objectName: "exportFailureOk"
                    text: qsTr("OK")
                    isDefaultAction: true
                    onClicked: failureAlert.close()
                }
            }
        }
    }

    Connections {
        target: bar.viewModel
        function onExportFailureChanged() {
            if (bar.viewModel.exportFailureShown)
                failureAlert.open()
            else
                failureAlert.close()
        }
    }
}
