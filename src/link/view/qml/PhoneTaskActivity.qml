// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Link

// The tasks this computer accepted from the phone, newest first, with their
// state, material, result and failure; cancel, delete after a confirmation,
// copy the result, and the pause switch of all phone tasks.
QuillmarshContentSurfaceModifier {
    id: view

    required property PhoneTaskActivityModel viewModel

    cornerRadius: 18
    padding: 18

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 16

        QuillmarshSectionHeading {
            title: qsTr("Tasks from the phone")
            systemImage: "iphone.gen3.radiowaves.left.and.right"
            Layout.fillWidth: true
        }
        Text {
            text: qsTr("An accepted task stays here after the phone disconnects. The result returns to the phone at the next connection.")
            font.pixelSize: 12
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        QuillmarshSwitch {
            id: pause
            objectName: "pauseSwitch"
            text: qsTr("Pause processing")
            font.pixelSize: 12
            checked: view.viewModel.paused
            onToggled: view.viewModel.paused = checked
            contentItem: Text {
                leftPadding: pause.indicator.width + pause.spacing
                verticalAlignment: Text.AlignVCenter
                text: pause.text
                font.pixelSize: 12
                color: QuillmarshPalette.ink
            }
        }
        QuillmarshStatusSurfaceModifier {
            objectName: "problemBanner"
            visible: view.viewModel.problem.length > 0
            tone: QuillmarshStatusTone.Warning
            cornerRadius: 16
            padding: 12
            Layout.fillWidth: true
            RowLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 8
                SymbolImage {
                    systemName: "exclamationmark.triangle.fill"
                    size: 12
                    color: QuillmarshPalette.gold
                    Accessible.ignored: true
                }
                Text {
                    text: view.viewModel.problem
                    font.pixelSize: 12
                    color: QuillmarshPalette.gold
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        Repeater {
            model: view.viewModel.tasks
            delegate: QuillmarshContentSurfaceModifier {
                id: row
                required property string taskId
                required property string title
                required property string statusText
                required property string source
                required property string result
                required property string failure
                required property bool isFinal
                property bool sourceOpen: false
                property bool resultOpen: false

                objectName: "task-" + taskId
                cornerRadius: 14

                // Where the row's buttons sit in the window, for scripts
                // that drive it ("row 1 copy", "row 1 delete", ...).
                required property int index
                Timer {
                    interval: 1000
                    repeat: true
                    running: row.visible
                    onTriggered: {
                        const parts = [["copy", copyResult], ["delete", deleteTask]]
                        for (const [name, button] of parts) {
                            if (button.visible)
                                view.viewModel.notePlacement("row " + (row.index + 1) + " " + name,
                                    button.mapToItem(null, 0, 0, button.width, button.height))
                        }
                    }
                }
                padding: 16
                Layout.fillWidth: true

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 10
                    Text {
                        text: row.title
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: QuillmarshPalette.ink
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Text {
                        text: row.statusText
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                        Layout.fillWidth: true
                    }
                    LiquidGhostButtonStyle {
                        objectName: "sourceToggle"
                        visible: row.source.length > 0
                        text: qsTr("Original task")
                        onClicked: row.sourceOpen = !row.sourceOpen
                    }
                    TextEdit {
                        visible: row.sourceOpen
                        text: row.source
                        readOnly: true
                        selectByMouse: true
                        font.pixelSize: 12
                        color: QuillmarshPalette.ink
                        wrapMode: TextEdit.Wrap
                        Layout.fillWidth: true
                    }
                    LiquidGhostButtonStyle {
                        objectName: "resultToggle"
                        visible: row.result.length > 0
                        text: qsTr("Result")
                        onClicked: row.resultOpen = !row.resultOpen
                    }
                    TextEdit {
                        visible: row.resultOpen && row.result.length > 0
                        text: row.result
                        readOnly: true
                        selectByMouse: true
                        font.pixelSize: 12
                        color: QuillmarshPalette.ink
                        wrapMode: TextEdit.Wrap
                        Layout.fillWidth: true
                    }
                    LiquidGhostButtonStyle {
                        id: copyResult
                        objectName: "copyResultButton"
                        visible: row.result.length > 0
                        text: qsTr("Copy the result")
                        onClicked: view.viewModel.copyResult(row.taskId)
                    }
                    QuillmarshStatusSurfaceModifier {
                        visible: row.failure.length > 0
                        tone: QuillmarshStatusTone.Warning
                        cornerRadius: 16
                        padding: 12
                        Layout.fillWidth: true
                        Text {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            text: row.failure
                            font.pixelSize: 12
                            color: QuillmarshPalette.ink
                            wrapMode: Text.Wrap
                        }
                    }
                    RowLayout {
                        spacing: 8
                        LiquidGhostButtonStyle {
                            objectName: "cancelButton"
                            visible: !row.isFinal
                            text: qsTr("Cancel the task")
                            onClicked: view.viewModel.cancelTask(row.taskId)
                        }
                        QuillmarshDestructiveButtonStyle {
                            id: deleteTask
                            objectName: "deleteButton"
                            text: qsTr("Delete the task")
                            onClicked: view.viewModel.requestDelete(row.taskId)
                        }
                    }
                }
            }
        }
    }

    QuillmarshDialog {
        id: confirm
        objectName: "deleteDialog"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: 420
        // Shown while the view asks for it; any dismissal clears the request.
        readonly property bool wanted: view.viewModel.confirmingDelete
        onWantedChanged: wanted ? open() : close()
        onClosed: if (wanted) view.viewModel.dismissDelete()
        background: Rectangle {
            radius: 14
            color: QuillmarshPalette.surface
            border.color: QuillmarshPalette.hairline
        }
        header: Text {
            topPadding: 18
            leftPadding: 18
            rightPadding: 18
            text: qsTr("Delete the task and its result?")
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
        }
        contentItem: Text {
            leftPadding: 18
            rightPadding: 18
            text: qsTr("The queue entry is deleted on this computer now and on the phone at the next connection. The original materials and exported copies stay.")
            font.pixelSize: 12
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "deleteCancel"
                text: qsTr("Cancel")
                role: ButtonRole.Cancel
                onClicked: confirm.reject()
            }
            QuillmarshDestructiveButtonStyle {
                id: deleteConfirm
                objectName: "deleteConfirm"

                Timer {
                    interval: 1000
                    repeat: true
                    running: confirm.visible
                    onTriggered: view.viewModel.notePlacement("delete confirm",
                        deleteConfirm.mapToItem(null, 0, 0, deleteConfirm.width, deleteConfirm.height))
                }
                text: qsTr("Delete")
                onClicked: view.viewModel.confirmDelete()
            }
        }
    }
}
