// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The "AI Assistant" rows: the assistant switch and, while it is on, thinking
// and the idle unload. When the language model cannot run on this computer
// the rows are disabled under the reason.
ColumnLayout {
    id: section

    required property AssistantSettingsModel viewModel

    spacing: 10

    // Gives the switch the keyboard focus, its ring showing where it is.
    function focusSwitch() {
        assistantSwitch.forceActiveFocus(Qt.TabFocusReason)
    }

    Text {
        objectName: "unavailableReason"
        visible: !section.viewModel.assistantAvailable
        text: section.viewModel.unavailableReason
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    // The row with the reason as its tooltip while it is off: a disabled
    // switch gets no hover of its own, so the holder around it listens.
    Item {
        objectName: "assistantRowHolder"
        Layout.fillWidth: true
        implicitHeight: assistantRow.implicitHeight

        BrandRow {
            id: assistantRow
            objectName: "assistantRow"
            enabled: section.viewModel.assistantAvailable
            icon: "sparkles"
            title: qsTr("Enable the AI Assistant")
            subtitle: section.viewModel.switchSubtitle
            anchors.left: parent.left
            anchors.right: parent.right

            SettingSwitch {
                id: assistantSwitch
                objectName: "assistantSwitch"
                accessibleTitle: qsTr("Enable the AI Assistant")
                onText: qsTr("On")
                offText: qsTr("Off")
                checked: section.viewModel.assistantEnabled
                onToggled: section.viewModel.assistantEnabled = checked
            }
        }
        HoverHandler {
            id: assistantHover
        }
        QuillmarshToolTip {
            objectName: "helpTip"
            delay: 600
            text: section.viewModel.assistantAvailable ? "" : section.viewModel.unavailableReason
            visible: assistantHover.hovered && text !== ""
        }
    }
    BrandRow {
        objectName: "thinkingRow"
        visible: section.viewModel.assistantEnabled
        enabled: section.viewModel.assistantAvailable
        icon: "brain"
        title: qsTr("Thinking")
        subtitle: qsTr("Off = faster, direct answers. On = the model reasons first (slower); the reasoning is shown collapsed under each answer. Also switchable in the chat.")
        Layout.fillWidth: true

        SettingSwitch {
            accessibleTitle: qsTr("Thinking")
            onText: qsTr("On")
            offText: qsTr("Off")
            checked: section.viewModel.thinking
            onToggled: section.viewModel.thinking = checked
        }
    }
    BrandRow {
        objectName: "idleUnloadRow"
        visible: section.viewModel.assistantEnabled
        enabled: section.viewModel.assistantAvailable
        icon: "memorychip"
        title: qsTr("Free memory when idle")
        subtitle: qsTr("The language model is unloaded after this long without a request and reloads on the next Ask.")
        Layout.fillWidth: true

        Basic.ComboBox {
            objectName: "idleUnloadPicker"
            width: 150
            palette.button: QuillmarshPalette.surfaceRaised
            palette.buttonText: QuillmarshPalette.ink
            palette.text: QuillmarshPalette.ink
            palette.base: QuillmarshPalette.surfaceRaised
            palette.window: QuillmarshPalette.surface
            palette.windowText: QuillmarshPalette.ink
            palette.mid: QuillmarshPalette.hairline
            model: section.viewModel.idleUnloadOptions
            currentIndex: section.viewModel.idleUnloadIndex
            onActivated: index => section.viewModel.idleUnloadIndex = index
            Accessible.name: qsTr("Free memory when idle")
            Accessible.description: section.viewModel.idleUnloadValueText
        }
    }
}
