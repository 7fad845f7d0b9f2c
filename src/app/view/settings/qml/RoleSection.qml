// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Settings
import Quillmarsh.Speech
import Quillmarsh.Ui

// A role's picker: the Auto row, the role's card under the current choice,
// the list of other models behind a disclosure, the live Russian prompt
// (speech only), the speech-server block and, for the voice, its options.
ColumnLayout {
    id: section

    required property RoleSectionModel viewModel

    spacing: 6

    // The role's description stands in the section's header, above this.
    RoleOptionRow {
        objectName: "autoRow"
        Layout.fillWidth: true
        title: section.viewModel.autoTitle
        detail: section.viewModel.autoDetail
        selected: section.viewModel.autoSelected
        selectedText: qsTr("Selected")
        notSelectedText: qsTr("Not selected")
        onClicked: section.viewModel.chooseAutomatic()
    }

    // The chosen model's card, above the role's card.
    Rectangle {
        objectName: "chosenEntry"
        Layout.fillWidth: true
        visible: section.viewModel.hasChosenEntry
        radius: 10
        color: QuillmarshPalette.surfaceHigh
        implicitHeight: chosen.implicitHeight + 16
        Accessible.role: Accessible.StaticText
        Accessible.name: section.viewModel.chosenTitle
        Accessible.description: qsTr("Selected")
        RoleOptionRow {
            id: chosen
            anchors.fill: parent
            title: section.viewModel.chosenTitle
            detail: section.viewModel.chosenDetail
            badge: section.viewModel.chosenBadge
            hasBadge: section.viewModel.chosenHasBadge
            selected: true
            dimmed: !section.viewModel.chosenAvailable
            enabled: false
        }
    }

    RoleCard {
        objectName: "roleCard"
        Layout.fillWidth: true
        Layout.leftMargin: 8
        visible: section.viewModel.autoSelected || section.viewModel.hasChosenEntry
        viewModel: section.viewModel
        showName: section.viewModel.autoSelected
    }

    Loader {
        objectName: "speechServerBlock"
        Layout.fillWidth: true
        active: section.viewModel.showsSpeechServerPanel && section.viewModel.speechServerPanel !== null
        visible: active
        sourceComponent: QuillmarshStatusSurfaceModifier {
            tone: QuillmarshStatusTone.Information
            cornerRadius: 14
            padding: 12
            SpeechServerPanel {
                width: parent.width
                viewModel: section.viewModel.speechServerPanel
            }
        }
    }

    // The disclosure of the other models.
    T.AbstractButton {
        id: disclosure
        objectName: "otherLevels"
        Layout.fillWidth: true
        implicitHeight: disclosureRow.implicitHeight + 8
        checkable: true
        checked: section.viewModel.expanded
        onToggled: section.viewModel.expanded = checked
        Accessible.role: Accessible.Button
        Accessible.name: section.viewModel.otherLevelsLabel
        QuillmarshFocusRing {
            cornerRadius: 6
            shown: disclosure.visualFocus
        }
        RowLayout {
            id: disclosureRow
            anchors.fill: parent
            anchors.margins: 4
            spacing: 8
            SymbolImage {
                systemName: "slider.horizontal.3"
                color: QuillmarshPalette.inkSecondary
                size: 13
            }
            Text {
                text: section.viewModel.otherLevelsLabel
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: QuillmarshPalette.inkSecondary
            }
            SymbolImage {
                systemName: section.viewModel.expanded ? "chevron.down" : "chevron.right"
                color: QuillmarshPalette.accent
                size: 11
            }
            Item { Layout.fillWidth: true }
        }
    }
    ColumnLayout {
        objectName: "otherEntries"
        Layout.fillWidth: true
        visible: section.viewModel.expanded
        spacing: 4
        Repeater {
            model: section.viewModel.otherEntries
            RoleOptionRow {
                required property string entryValue
                required property string entryTitle
                required property string entryDetail
                required property string entryBadge
                required property bool entryHasBadge
                required property bool entryAvailable
                Layout.fillWidth: true
                title: entryTitle
                detail: entryDetail
                badge: entryBadge
                hasBadge: entryHasBadge
                dimmed: !entryAvailable
                selectedText: qsTr("Selected")
                notSelectedText: qsTr("Not selected")
                onClicked: section.viewModel.chooseEntry(entryValue)
            }
        }
    }

    // The live Russian prompt.
    RowLayout {
        objectName: "liveRussianPrompt"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        visible: section.viewModel.showsLiveRussianPrompt
        spacing: 8
        SymbolImage {
            systemName: "arrow.down.circle"
            color: QuillmarshPalette.accent
            size: 14
        }
        Text {
            Layout.fillWidth: true
            text: section.viewModel.livePromptCaption
            wrapMode: Text.WordWrap
            font.pixelSize: 12
            color: QuillmarshPalette.inkSecondary
        }
        LiquidGhostButtonStyle {
            text: section.viewModel.livePromptButton
            enabled: section.viewModel.livePromptEnabled
            onClicked: section.viewModel.installLiveRussian()
        }
    }

    Loader {
        objectName: "voiceOptions"
        Layout.fillWidth: true
        active: section.viewModel.voiceOptions !== null
        visible: active
        sourceComponent: VoiceOptions {
            viewModel: section.viewModel.voiceOptions
        }
    }

    // The voice's licence, presented over the window while it is asked for.
    QuillmarshPopup {
        objectName: "voiceTermsSheet"
        visible: section.viewModel.voiceTerms !== null
        background: Rectangle {
            radius: 18
            color: QuillmarshPalette.surface
            border.width: 0.75
            border.color: QuillmarshPalette.hairline
        }
        contentItem: Loader {
            active: section.viewModel.voiceTerms !== null
            sourceComponent: SupertonicTermsSheet {
                viewModel: section.viewModel.voiceTerms
            }
        }
        onClosed: {
            if (section.viewModel.voiceTerms !== null)
                section.viewModel.voiceTerms.notNow();
        }
    }
}
