// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// The languages of files mode: the source language and the chosen output
// languages as removable chips.
ColumnLayout {
    id: languageChoice

    required property FilesPanelModel files
    // Told where the output-language button sits, for scripts that drive the window.
    required property TranslateViewModel viewModel

    spacing: 12
    Text {
        text: qsTr("Languages")
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: QuillmarshPalette.ink
    }
    RowLayout {
        Layout.fillWidth: true
        Text { text: qsTr("From"); font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.inkSecondary }
        Item { Layout.fillWidth: true }
        LanguagePill {
            objectName: "filesSourceMenu"
            title: languageChoice.files.sourceLanguageTitle
            languages: languageChoice.files.sourceLanguages
            offersAuto: true
            autoSelected: languageChoice.files.sourceIsAuto
            toolTip: qsTr("Language the dropped files are written in — leave on Auto-detect unless the engine guesses wrong")
            onChosen: code => languageChoice.files.chooseSourceLanguage(code)
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Text { text: qsTr("To"); font.pixelSize: 12; font.weight: Font.Medium; color: QuillmarshPalette.inkSecondary }
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                id: pickerButton
                objectName: "targetPickerButton"
                PlacementNote { target: pickerButton; part: "target picker button"; sink: languageChoice.viewModel }
                text: languageChoice.files.targetButtonTitle
                onClicked: languageChoice.files.showTargetPicker = !languageChoice.files.showTargetPicker
            }
        }
        Text {
            visible: !languageChoice.files.hasTargets
            text: qsTr("Choose one or more output languages")
            font.pixelSize: 10
            color: QuillmarshPalette.inkTertiary
        }
        Flow {
            Layout.fillWidth: true
            visible: languageChoice.files.hasTargets
            spacing: 7
            Repeater {
                model: languageChoice.files.targetChips
                delegate: Basic.AbstractButton {
                    id: chip
                    required property string code
                    required property string displayName
                    required property string removeLabel
                    objectName: "targetChip-" + code
                    implicitWidth: chipRow.implicitWidth + 20
                    implicitHeight: chipRow.implicitHeight + 14
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: removeLabel
                    ToolTip.text: qsTr("Remove this target language")
                    ToolTip.visible: hovered
                    onClicked: languageChoice.files.removeTarget(code)
                    background: QuillmarshFunctionalGlassModifier {
                        cornerRadius: 999
                        interactive: true
                        tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.10)
                        QuillmarshFocusRing { shown: chip.visualFocus; cornerRadius: 999 }
                    }
                    contentItem: Item {
                        RowLayout {
                            id: chipRow
                            anchors.centerIn: parent
                            spacing: 6
                            Text { text: chip.displayName; font.pixelSize: 11; font.weight: Font.Medium; color: QuillmarshPalette.ink }
                            SymbolImage { systemName: "xmark"; size: 8; color: QuillmarshPalette.ink }
                        }
                    }
                }
            }
        }
    }
}
