// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The "Technical details" rows: exact model names and engine internals.
ColumnLayout {
    id: section

    required property AssistantSettingsModel viewModel

    spacing: 10

    SettingsRow {
        objectName: "showModelNamesRow"
        systemName: "eye"
        title: section.viewModel.showModelNamesTitle
        subtitle: section.viewModel.showModelNamesSubtitle
        Layout.fillWidth: true

        SettingSwitch {
            objectName: "showModelNamesSwitch"
            accessibleTitle: section.viewModel.showModelNamesTitle
            onText: section.viewModel.onText
            offText: section.viewModel.offText
            checked: section.viewModel.showModelNames
            onToggled: section.viewModel.showModelNames = checked
        }
    }
    Rectangle {
        color: QuillmarshPalette.hairline
        implicitHeight: 1
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
    SettingsRow {
        objectName: "developerModeRow"
        systemName: "wrench.and.screwdriver"
        title: section.viewModel.developerModeTitle
        subtitle: section.viewModel.developerModeSubtitle
        Layout.fillWidth: true

        SettingSwitch {
            accessibleTitle: section.viewModel.developerModeTitle
            onText: section.viewModel.onText
            offText: section.viewModel.offText
            checked: section.viewModel.developerMode
            onToggled: section.viewModel.developerMode = checked
        }
    }
}
