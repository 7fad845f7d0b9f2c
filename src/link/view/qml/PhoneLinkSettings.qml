// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Link

// The phone link block of the General settings pane: status, the switch, the
// pairing code on request, the pause switch, the queue's problem, the way to
// the task list and revoking the pairing.
ColumnLayout {
    id: block

    required property PhoneLinkSettingsModel viewModel

    spacing: 14

    // Where the buttons sit in the window, for scripts that drive it.
    Timer {
        interval: 1000
        repeat: true
        running: block.visible
        onTriggered: {
            const buttons = [linkButton, codeButton, copyCodeButton, taskListButton]
            for (const button of buttons) {
                if (button.visible)
                    block.viewModel.notePlacement(button.objectName,
                        button.mapToItem(null, 0, 0, button.width, button.height))
            }
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        SymbolImage {
            systemName: "iphone.gen3.radiowaves.left.and.right"
            size: 14
            color: QuillmarshPalette.inkSecondary
            Accessible.ignored: true
        }
        Text {
            objectName: "status"
            text: block.viewModel.status
            font.pixelSize: 13
            color: QuillmarshPalette.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Text {
        text: qsTr("Your phone can use this computer's local AI for chat, translation and summaries. Only the tasks you choose are sent. There is no access to the computer's files, browser or terminal.")
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: 8
        LiquidGhostButtonStyle {
            id: linkButton
        objectName: "linkButton"
            text: block.viewModel.running ? qsTr("Switch the link off") : qsTr("Switch the phone link on")
            onClicked: block.viewModel.toggleLink()
        }
        LiquidGhostButtonStyle {
            id: codeButton
        objectName: "codeButton"
            visible: block.viewModel.canRevealCode
            text: block.viewModel.codeShown ? qsTr("Hide the code") : qsTr("Show the pairing code")
            onClicked: block.viewModel.toggleCode()
        }
    }
    Text {
        text: qsTr("Accepted tasks are kept on this computer and continue after the phone disconnects. Switching the link off stops new tasks from arriving; to free the computer's resources, pause processing below.")
        font.pixelSize: 11
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    QuillmarshSwitch {
        id: pause
        objectName: "pauseSwitch"
        text: qsTr("Pause processing of phone tasks")
        font.pixelSize: 12
        checked: block.viewModel.paused
        onToggled: block.viewModel.paused = checked
        contentItem: Text {
            leftPadding: pause.indicator.width + pause.spacing
            verticalAlignment: Text.AlignVCenter
            text: pause.text
            font.pixelSize: 12
            color: QuillmarshPalette.ink
        }
    }
    Text {
        objectName: "problem"
        visible: text.length > 0
        text: block.viewModel.problem
        font.pixelSize: 11
        color: QuillmarshPalette.gold
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    LiquidGhostButtonStyle {
        id: taskListButton
        objectName: "taskListButton"
        visible: block.viewModel.taskCount > 0
        text: qsTr("Tasks and results from the phone · %1").arg(block.viewModel.taskCount)
        onClicked: block.viewModel.openTaskList()
    }
    ColumnLayout {
        objectName: "codeBlock"
        visible: block.viewModel.codeShown
        spacing: 8
        Layout.fillWidth: true
        Text {
            text: qsTr("Enter this code on the phone in Quillmarsh → Settings → Link with computer. Do not share the code: it gives access to the AI on your computer. It is hidden again in five minutes.")
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        TextEdit {
            objectName: "code"
            text: block.viewModel.code
            readOnly: true
            selectByMouse: true
            font.family: "monospace"
            font.pixelSize: 11
            color: QuillmarshPalette.ink
            wrapMode: TextEdit.WrapAnywhere
            Layout.fillWidth: true
        }
        LiquidGhostButtonStyle {
            id: copyCodeButton
        objectName: "copyCodeButton"
            text: qsTr("Copy the code")
            onClicked: block.viewModel.copyCode()
        }
    }
    LiquidGhostButtonStyle {
        objectName: "revokeButton"
        visible: block.viewModel.canRevoke
        text: qsTr("Revoke the pairing")
        onClicked: block.viewModel.revoke()
    }
    Text {
        objectName: "error"
        visible: text.length > 0
        text: block.viewModel.error
        font.pixelSize: 11
        color: QuillmarshPalette.gold
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
