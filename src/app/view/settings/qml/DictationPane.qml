// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The Dictation pane: the accessibility access, the dictation key, the
// language spoken, voice commands, the clean-up, the on-device rewrite, the
// microphone and the custom vocabulary. Every control writes its setting at once.
Basic.ScrollView {
    id: pane

    required property DictationPaneModel viewModel

    contentWidth: availableWidth

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        implicitHeight: 1
        color: QuillmarshPalette.hairline
    }
    component Paragraph: Text {
        font.pixelSize: 13
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
    }
    // A switch bound to one setting of the store, by its property name.
    component BoundSwitch: SettingSwitch {
        required property string setting
        checked: pane.viewModel.settings[setting]
        onToggled: pane.viewModel.settings[setting] = checked
        onText: qsTr("On")
        offText: qsTr("Off")
    }

    Item {
        implicitWidth: pane.availableWidth
        implicitHeight: column.implicitHeight + 40

        ColumnLayout {
            id: column
            x: 22
            y: 20
            width: Math.min(900, pane.availableWidth) - 44
            spacing: 18

            QuillmarshSectionHeading {
                objectName: "paneHeading"
                title: qsTr("Dictation")
                systemImage: "text.bubble"
                Layout.fillWidth: true
            }
            BrandSection {
                objectName: "permissionsSection"
                title: qsTr("Permissions")
                Layout.fillWidth: true

                BrandRow {
                    icon: "accessibility"
                    title: qsTr("Accessibility")
                    subtitle: pane.viewModel.accessibilitySubtitle
                    Layout.fillWidth: true

                    AnyButtonStyle {
                        objectName: "accessibilityButton"
                        prominent: pane.viewModel.needsAccessibility
                        enabled: !pane.viewModel.accessibilityGranted
                        text: pane.viewModel.accessibilityButtonTitle
                        onClicked: pane.viewModel.checkAccessibility()
                    }
                }
            }
            BrandSection {
                objectName: "hotkeySection"
                title: qsTr("Hotkey")
                Layout.fillWidth: true

                BrandRow {
                    objectName: "hotkeyRow"
                    icon: "command"
                    title: pane.viewModel.hotkeyTitle
                    subtitle: qsTr("Change the key, the Ask / Listen / Live captions chords and the translate letters in Settings → Hotkeys.")
                    Layout.fillWidth: true

                    // Not made at all without the Hotkeys pane, so the row
                    // keeps no room for it.
                    Loader {
                        active: pane.viewModel.canOpenHotkeys
                        sourceComponent: LiquidGhostButtonStyle {
                            objectName: "openHotkeysButton"
                            text: qsTr("Open Hotkeys")
                            onClicked: pane.viewModel.openHotkeys()
                        }
                    }
                }
            }
            BrandSection {
                objectName: "languageSection"
                title: qsTr("Dictation language")
                Layout.fillWidth: true

                BrandRow {
                    icon: "mic"
                    title: qsTr("Language spoken into the microphone")
                    objectName: "dictationLanguageRow"
                    subtitle: pane.viewModel.languageSubtitle
                    Layout.fillWidth: true

                    SettingsChoiceButton {
                        objectName: "dictationLanguageMenu"
                        width: 190
                        choices: pane.viewModel.languageNames
                        currentIndex: pane.viewModel.languageIndex
                        onChosen: index => pane.viewModel.languageIndex = index
                        Accessible.name: qsTr("Language spoken into the microphone")
                        Accessible.description: pane.viewModel.languageAccessibleValue
                    }
                }
            }
            BrandSection {
                objectName: "liveTranslateSection"
                title: qsTr("Live translate (push-to-talk + letter)")
                Layout.fillWidth: true

                Paragraph {
                    text: qsTr("Hold the dictation hotkey, tap a letter, speak, release — the text is pasted already translated. Bindings (M → English, N → Spanish by default) are edited on the Hotkeys tab together with the modifier.")
                }
            }
            BrandSection {
                objectName: "voiceCommandsSection"
                title: qsTr("Voice Commands")
                Layout.fillWidth: true

                BrandRow {
                    icon: "mic"
                    title: qsTr("Enable voice commands during dictation")
                    subtitle: qsTr("Say «new paragraph», «comma», «period» etc. and they turn into punctuation / line breaks.")
                    Layout.fillWidth: true
                    BoundSwitch { setting: "enableVoiceCommands"; accessibleTitle: qsTr("Enable voice commands during dictation") }
                }
            }
            BrandSection {
                objectName: "cleanupSection"
                title: qsTr("Cleanup (rule-based)")
                Layout.fillWidth: true

                BrandRow {
                    icon: "bubble.left.and.exclamationmark.bubble.right"
                    title: qsTr("Remove fillers")
                    subtitle: pane.viewModel.fillersSubtitle
                    Layout.fillWidth: true
                    BoundSwitch { setting: "removeFillers"; accessibleTitle: qsTr("Remove fillers") }
                }
                Divider {}
                BrandRow {
                    icon: "textformat.abc"
                    title: qsTr("Capitalize sentences")
                    subtitle: qsTr("Capitalize the first letter after . ! ?")
                    Layout.fillWidth: true
                    BoundSwitch { setting: "capitalizeSentences"; accessibleTitle: qsTr("Capitalize sentences") }
                }
                Divider {}
                BrandRow {
                    icon: "number.square"
                    title: qsTr("Convert spoken numbers to digits")
                    subtitle: pane.viewModel.numbersSubtitle
                    Layout.fillWidth: true
                    BoundSwitch { setting: "normaliseNumbers"; accessibleTitle: qsTr("Convert spoken numbers to digits") }
                }
                Divider {}
                BrandRow {
                    icon: "text.badge.checkmark"
                    title: qsTr("Fix punctuation")
                    subtitle: qsTr("Normalize whitespace and ensure a trailing period.")
                    Layout.fillWidth: true
                    BoundSwitch { setting: "fixPunctuation"; accessibleTitle: qsTr("Fix punctuation") }
                }
            }
            BrandSection {
                objectName: "rewriteSection"
                title: qsTr("AI Cleanup (on-device LLM)")
                Layout.fillWidth: true

                BrandRow {
                    icon: "sparkles"
                    title: qsTr("Smart rewrite with an on-device model")
                    subtitle: qsTr("Rewrites your dictation fluently with a language model on this computer. Everything stays local. Adds ~0.5–2 s per dictation.")
                    Layout.fillWidth: true
                    BoundSwitch {
                        objectName: "rewriteSwitch"
                        setting: "enableLLMCleanup"
                        enabled: pane.viewModel.rewriteAvailable
                        accessibleTitle: qsTr("Smart rewrite with an on-device model")
                    }
                }
                Divider { visible: pane.viewModel.showsContextAwareRow }
                BrandRow {
                    objectName: "contextAwareRow"
                    visible: pane.viewModel.showsContextAwareRow
                    icon: "apps.iphone"
                    title: qsTr("Context-aware style")
                    subtitle: qsTr("Adapt the rewrite to the frontmost app (Slack vs. email vs. code).")
                    Layout.fillWidth: true
                    BoundSwitch { setting: "contextAwareStyle"; accessibleTitle: qsTr("Context-aware style") }
                }
                RowLayout {
                    objectName: "rewriteNote"
                    visible: !pane.viewModel.rewriteAvailable
                    spacing: 6
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8

                    SymbolImage {
                        systemName: "info.circle"
                        size: 12
                        color: QuillmarshPalette.inkSecondary
                        Layout.alignment: Qt.AlignTop
                        Accessible.ignored: true
                    }
                    Text {
                        text: qsTr("The on-device rewrite isn't available on this computer yet — the rule-based cleanup above still applies.")
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
            BrandSection {
                objectName: "microphoneSection"
                title: qsTr("Microphone")
                Layout.fillWidth: true

                MicrophonePicker {
                    viewModel: pane.viewModel.microphone
                    Layout.fillWidth: true
                }
            }
            BrandSection {
                objectName: "vocabularySection"
                title: qsTr("Custom Vocabulary")
                Layout.fillWidth: true

                Paragraph {
                    text: qsTr("Names, terms, or phrases you want Quillmarsh to recognise correctly — these bias the speech engine toward your domain language.")
                }
                LiquidGlassAppBackground {
                    cornerRadius: 10
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.max(120, vocabulary.implicitHeight)

                    Basic.TextArea {
                        id: vocabulary
                        objectName: "vocabularyEditor"
                        anchors.fill: parent
                        text: pane.viewModel.settings.customVocabulary
                        wrapMode: TextEdit.Wrap
                        font.pixelSize: 14
                        color: QuillmarshPalette.ink
                        selectByMouse: true
                        padding: 8
                        background: QuillmarshFocusRing { shown: vocabulary.activeFocus; cornerRadius: 10; textField: vocabulary }
                        Accessible.name: qsTr("Custom Vocabulary")
                        // Stored at once and exactly as typed.
                        onTextChanged: if (text !== pane.viewModel.settings.customVocabulary) pane.viewModel.settings.customVocabulary = text
                    }
                }
                Text {
                    text: qsTr("Examples: Anthropic, ThinkPad, Вильгорин, Стряпинов, Кремниевая долина")
                    font.pixelSize: 11
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.75
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                }
            }
        }
    }
}
