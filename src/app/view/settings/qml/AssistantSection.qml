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

    Text {
        objectName: "unavailableReason"
        visible: !section.viewModel.assistantAvailable
        text: section.viewModel.unavailableReason
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    SettingsRow {
        objectName: "assistantRow"
        enabled: section.viewModel.assistantAvailable
        systemName: "sparkles"
        title: section.viewModel.assistantTitle
        subtitle: section.viewModel.assistantSubtitle
        Layout.fillWidth: true

        SettingSwitch {
            objectName: "assistantSwitch"
            accessibleTitle: section.viewModel.assistantTitle
            onText: section.viewModel.onText
            offText: section.viewModel.offText
            checked: section.viewModel.assistantEnabled
            onToggled: section.viewModel.assistantEnabled = checked
        }
    }
    SettingsRow {
        objectName: "thinkingRow"
        visible: section.viewModel.assistantEnabled
        enabled: section.viewModel.assistantAvailable
        systemName: "brain"
        title: section.viewModel.thinkingTitle
        subtitle: section.viewModel.thinkingSubtitle
        Layout.fillWidth: true

        SettingSwitch {
            accessibleTitle: section.viewModel.thinkingTitle
            onText: section.viewModel.onText
            offText: section.viewModel.offText
            checked: section.viewModel.thinking
            onToggled: section.viewModel.thinking = checked
        }
    }
    SettingsRow {
        objectName: "idleUnloadRow"
        visible: section.viewModel.assistantEnabled
        enabled: section.viewModel.assistantAvailable
        systemName: "memorychip"
        title: section.viewModel.idleUnloadTitle
        subtitle: section.viewModel.idleUnloadSubtitle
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
            Accessible.name: section.viewModel.idleUnloadTitle
            Accessible.description: section.viewModel.idleUnloadValueText
        }
    }
}
