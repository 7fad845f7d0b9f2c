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

    BrandRow {
        objectName: "showModelNamesRow"
        icon: "eye"
        title: qsTr("Show exact model names")
        subtitle: qsTr("Off by default. Quillmarsh normally shows only the speed and quality level selected for this computer.")
        Layout.fillWidth: true

        SettingSwitch {
            objectName: "showModelNamesSwitch"
            accessibleTitle: qsTr("Show exact model names")
            onText: qsTr("On")
            offText: qsTr("Off")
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
    BrandRow {
        objectName: "developerModeRow"
        icon: "wrench.and.screwdriver"
        title: qsTr("Show engine and model internals")
        subtitle: qsTr("Per-engine pickers, speech packs, diarization internals and exact model IDs. For testing — the release default is off.")
        Layout.fillWidth: true

        SettingSwitch {
            accessibleTitle: qsTr("Show engine and model internals")
            onText: qsTr("On")
            offText: qsTr("Off")
            checked: section.viewModel.developerMode
            onToggled: section.viewModel.developerMode = checked
        }
    }
}
