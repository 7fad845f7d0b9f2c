// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The letter bindings of translated dictation: one line per binding (the
// dictation key, the letter, the language), a remove button on each, and
// "Add binding". Every change is stored at once.
ColumnLayout {
    id: editor

    required property TranslateHotkeyEditorModel viewModel

    spacing: 6
    Component.onCompleted: editor.viewModel.viewShown()

    RowLayout {
        objectName: "editorHeader"
        visible: !editor.viewModel.isEmpty
        spacing: 0
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.topMargin: 8
        Layout.bottomMargin: 2

        Text {
            text: qsTr("SHORTCUT")
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
            color: QuillmarshPalette.inkTertiary
            Layout.preferredWidth: 148
        }
        Text {
            text: qsTr("DICTATION IS TRANSLATED INTO")
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 1.2
            color: QuillmarshPalette.inkTertiary
            Layout.fillWidth: true
        }
    }

    Repeater {
        model: editor.viewModel
        delegate: RowLayout {
            id: binding

            required property int index
            required property string letter
            required property list<string> letterChoices
            required property int letterIndex
            required property int languageIndex
            required property string languageValue
            required property string removeLabel

            objectName: "binding-" + letter
            spacing: 8
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8

            QuillmarshContentSurfaceModifier {
                cornerRadius: 7
                leftPadding: 8
                rightPadding: 8
                topPadding: 5
                bottomPadding: 5

                Text {
                    text: editor.viewModel.triggerBadge
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: QuillmarshPalette.inkSecondary
                }
            }
            Text {
                text: "+"
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
                opacity: 0.7
                Accessible.ignored: true
            }
            SettingsChoiceButton {
                objectName: "letterMenu"
                Layout.preferredWidth: 74
                choices: binding.letterChoices
                currentIndex: binding.letterIndex
                // A stored letter outside the menu still shows as it is.
                text: binding.letter
                font.pixelSize: 13
                font.weight: Font.DemiBold
                onChosen: index => editor.viewModel.setLetter(binding.index, binding.letterChoices[index])
                Basic.ToolTip.text: qsTr("The letter you tap while holding the dictation key")
                Basic.ToolTip.visible: hovered
                Accessible.name: qsTr("Dictation shortcut letter")
                Accessible.description: binding.letter
            }
            Text {
                text: qsTr("→ translate into")
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
            SettingsChoiceButton {
                objectName: "languageMenu"
                Layout.preferredWidth: 168
                choices: editor.viewModel.languageNames
                currentIndex: binding.languageIndex
                onChosen: index => editor.viewModel.setLanguage(binding.index, index)
                Basic.ToolTip.text: qsTr("The language the dictated text is translated into")
                Basic.ToolTip.visible: hovered
                Accessible.name: qsTr("Translate dictation into")
                Accessible.description: binding.languageValue
            }
            Item { Layout.fillWidth: true }
            QuillmarshNeutralIconButtonStyle {
                objectName: "removeBinding"
                size: 26
                icon.name: "minus.circle.fill"
                font.pixelSize: 15
                foreground: Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                    QuillmarshPalette.inkSecondary.b, 0.6)
                onClicked: editor.viewModel.removeBinding(binding.index)
                Basic.ToolTip.text: qsTr("Remove this binding")
                Basic.ToolTip.visible: hovered
                Accessible.name: binding.removeLabel
            }
        }
    }

    RowLayout {
        spacing: 8
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        Layout.topMargin: 4
        Layout.bottomMargin: 8

        LiquidGhostButtonStyle {
            objectName: "addBinding"
            text: qsTr("Add binding")
            icon.name: "plus.circle.fill"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            enabled: editor.viewModel.canAddBinding
            onClicked: editor.viewModel.addBinding()
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "emptyNote"
            visible: editor.viewModel.isEmpty
            text: qsTr("No live-translate hotkeys — dictation pastes the original transcript.")
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            opacity: 0.7
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
