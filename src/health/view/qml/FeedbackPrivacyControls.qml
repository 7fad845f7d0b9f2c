// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Health

// The two opt-in switches (technical errors, usage statistics), the privacy
// note and the link to the privacy policy.
ColumnLayout {
    id: controls
    required property FeedbackSheetModel viewModel
    spacing: 12

    component ConsentSwitch: RowLayout {
        id: row
        property string title
        property string description
        property bool on
        signal flipped(bool value)
        Layout.fillWidth: true
        spacing: 10
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: row.title
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                Layout.fillWidth: true
                text: row.description
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
        }
        QuillmarshSwitch {
            Layout.alignment: Qt.AlignTop
            checked: row.on
            Accessible.name: row.title
            onToggled: row.flipped(checked)
        }
    }

    ConsentSwitch {
        objectName: "diagnosticsSwitch"
        title: controls.viewModel.texts.errorsTitle
        description: controls.viewModel.texts.errorsDescription
        on: controls.viewModel.diagnosticsEnabled
        onFlipped: value => controls.viewModel.diagnosticsEnabled = value
    }
    ConsentSwitch {
        objectName: "usageSwitch"
        title: controls.viewModel.texts.usageTitle
        description: controls.viewModel.texts.usageDescription
        on: controls.viewModel.usageEnabled
        onFlipped: value => controls.viewModel.usageEnabled = value
    }
    Text {
        Layout.fillWidth: true
        text: controls.viewModel.texts.privacyNote
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkTertiary
    }
    LiquidGhostButtonStyle {
        objectName: "privacyLink"
        visible: controls.viewModel.privacyAvailable
        text: controls.viewModel.texts.privacyLink
        font.pixelSize: 11
        onClicked: controls.viewModel.openPrivacy()
    }
    Text {
        visible: !controls.viewModel.privacyAvailable
        Layout.fillWidth: true
        text: controls.viewModel.texts.noPrivacyPage
        wrapMode: Text.WordWrap
        font.pixelSize: 11
        color: QuillmarshPalette.inkTertiary
    }
}
