// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// Asked once per opening of the dubbing sheet before the first preparation.
// The lines are spoken by synthetic voices, but the result still puts new
// words into real people's mouths, so the user confirms they may. "Cancel"
// (Escape) decides false, "I agree — continue" (Return, only once the switch
// is on) decides true; the presenter hides the sheet.
QuillmarshSheetScaffold {
    id: sheet

    signal decided(bool agreed)
    property bool ownVoiceOrPermission: false
    // Where the switch and the agree button sit is written to it (see
    // DubbingPlacementNote); none when the sheet is shown on its own.
    property QtObject placements: null

    sheetWidth: 520
    focus: true

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "person.crop.circle.badge.checkmark"
            tone: QuillmarshStatusTone.Warning
            title: qsTr("Consent for dubbing")
            subtitle: qsTr("Dubbing gives the speakers of the source new lines in synthetic voices.")
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 14
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                QuillmarshSwitch {
                    id: consentSwitch
                    objectName: "consentSwitch"
                    Layout.alignment: Qt.AlignTop
                    Accessible.name: consentLabel.text
                    checked: sheet.ownVoiceOrPermission
                    onToggled: sheet.ownVoiceOrPermission = checked
                    DubbingPlacementNote { target: consentSwitch; part: "consent switch"; sink: sheet.placements }
                }
                Text {
                    id: consentLabel
                    Layout.fillWidth: true
                    text: qsTr("These are my own voices, or I have the speakers' permission to dub them.")
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    TapHandler { onTapped: sheet.ownVoiceOrPermission = !sheet.ownVoiceOrPermission }
                }
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Do not use dubbing to impersonate anyone. Label the result as synthesized voice wherever you share it.")
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: QuillmarshPalette.inkSecondary
            }
        }
    }

    footer: Component {
        RowLayout {
            spacing: 10
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "consentCancel"
                text: qsTr("Cancel")
                role: ButtonRole.Cancel
                onClicked: sheet.decided(false)
            }
            LiquidGoldButtonStyle {
                id: agreeButton
                objectName: "consentAgree"
                text: qsTr("I agree — continue")
                isDefaultAction: true
                enabled: sheet.ownVoiceOrPermission
                onClicked: sheet.decided(true)
                DubbingPlacementNote { target: agreeButton; part: "consent agree"; sink: sheet.placements }
            }
        }
    }
}
