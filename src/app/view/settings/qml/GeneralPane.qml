// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The General pane: this computer, appearance, startup, the dictation cues
// and what the library keeps. Every control writes its setting at once.
Basic.ScrollView {
    id: pane

    required property GeneralPaneModel viewModel

    contentWidth: availableWidth
    Component.onCompleted: pane.viewModel.viewShown()

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        implicitHeight: 1
        color: QuillmarshPalette.hairline
    }
    component CueSwitch: QuillmarshSwitch {
        required property string setting
        property string label
        checked: pane.viewModel.settings[setting]
        onToggled: pane.viewModel.settings[setting] = checked
        Accessible.name: label
        Accessible.description: checked ? qsTr("On") : qsTr("Off")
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
                title: qsTr("General")
                systemImage: "gearshape"
                Layout.fillWidth: true
            }
            BrandSection {
                objectName: "computerSection"
                title: qsTr("This computer")
                Layout.fillWidth: true

                BrandRow {
                    objectName: "computerRow"
                    icon: "cpu"
                    title: pane.viewModel.computerTitle
                    subtitle: qsTr("Models, quality levels, downloads and the recommended package are in Models & Quality.")
                    Layout.fillWidth: true

                    LiquidGhostButtonStyle {
                        objectName: "openModelsButton"
                        text: qsTr("Open Models & Quality")
                        onClicked: pane.viewModel.openModelsAndQuality()
                    }
                }
            }
            BrandSection {
                objectName: "appearanceSection"
                title: qsTr("Appearance")
                Layout.fillWidth: true

                BrandRow {
                    icon: "paintbrush"
                    title: qsTr("Theme")
                    subtitle: qsTr("Dark, light, or follow the system appearance.")
                    Layout.fillWidth: true

                    SettingsChoiceButton {
                        id: themeMenu
                        objectName: "themeMenu"
                        // Where the menu sits in the window, for scripts that drive it.
                        Timer {
                            interval: 1000
                            repeat: true
                            running: themeMenu.visible
                            onTriggered: SettingsPlacements.note("themeMenu", themeMenu.mapToItem(null, 0, 0, themeMenu.width, themeMenu.height))
                        }
                        width: 170
                        choices: [qsTr("Dark (Midnight)"), qsTr("Light"), qsTr("Follow System")]
                        currentIndex: pane.viewModel.themeIndex
                        onChosen: index => pane.viewModel.themeIndex = index
                        Accessible.name: qsTr("Theme")
                    }
                }
                Divider {}
                BrandRow {
                    icon: "globe"
                    title: qsTr("Interface language")
                    subtitle: qsTr("Language of Quillmarsh's own menus and windows.")
                    Layout.fillWidth: true

                    SettingsChoiceButton {
                        id: languageMenu
                        objectName: "languageMenu"
                        // Where the menu sits in the window, for scripts that drive it.
                        Timer {
                            interval: 1000
                            repeat: true
                            running: languageMenu.visible
                            onTriggered: SettingsPlacements.note("languageMenu", languageMenu.mapToItem(null, 0, 0, languageMenu.width, languageMenu.height))
                        }
                        width: 140
                        choices: [qsTr("System"), qsTr("English"), qsTr("Русский"), qsTr("Español")]
                        currentIndex: pane.viewModel.languageIndex
                        onChosen: index => pane.viewModel.languageIndex = index
                        Accessible.name: qsTr("Interface language")
                    }
                }
            }
            BrandSection {
                objectName: "startupSection"
                title: qsTr("Startup")
                Layout.fillWidth: true

                BrandRow {
                    icon: "power"
                    title: qsTr("Launch at login")
                    subtitle: qsTr("Start Quillmarsh automatically so dictation is always ready.")
                    Layout.fillWidth: true

                    QuillmarshSwitch {
                        objectName: "launchAtLoginSwitch"
                        checked: pane.viewModel.launchAtLogin
                        onToggled: pane.viewModel.launchAtLogin = checked
                        Accessible.name: qsTr("Launch at login")
                        Accessible.description: checked ? qsTr("On") : qsTr("Off")
                    }
                }
            }
            BrandSection {
                objectName: "notificationsSection"
                title: qsTr("Notifications")
                Layout.fillWidth: true

                BrandRow {
                    icon: "speaker.wave.2"
                    title: qsTr("Play sound when finished")
                    subtitle: qsTr("Short chime after dictation is pasted.")
                    Layout.fillWidth: true
                    CueSwitch { setting: "soundOnFinish"; label: qsTr("Play sound when finished") }
                }
                Divider {}
                BrandRow {
                    icon: "cursorarrow.rays"
                    title: qsTr("Show cursor indicator")
                    subtitle: qsTr("Floating HUD at the text insertion point while dictating.")
                    Layout.fillWidth: true
                    CueSwitch { setting: "showCursorHUD"; label: qsTr("Show cursor indicator") }
                }
                Divider {}
                BrandRow {
                    icon: "rectangle.on.rectangle"
                    title: qsTr("Floating recorder window")
                    subtitle: qsTr("Persistent waveform pill in the top-right corner during dictation. Visible across all apps and workspaces.")
                    Layout.fillWidth: true
                    CueSwitch { setting: "showFloatingRecorder"; label: qsTr("Floating recorder window") }
                }
                Divider {}
                BrandRow {
                    icon: "circle.fill"
                    title: qsTr("Tint tray icon while recording")
                    subtitle: qsTr("Red icon in the tray when the microphone is active — clear visual cue.")
                    Layout.fillWidth: true
                    CueSwitch { setting: "tintMenuBarWhileRecording"; label: qsTr("Tint tray icon while recording") }
                }
            }
            BrandSection {
                objectName: "phoneLinkSection"
                title: qsTr("Phone link")
                visible: pane.viewModel.phoneLink !== null
                Layout.fillWidth: true

                // The phone link's own block, a view of its module.
                Loader {
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Component.onCompleted: {
                        if (pane.viewModel.phoneLink)
                            setSource(pane.viewModel.phoneLinkView, { "viewModel": pane.viewModel.phoneLink })
                    }
                }
            }
            BrandSection {
                id: retention
                objectName: "retentionSection"
                title: qsTr("History retention")
                Layout.fillWidth: true

                Text {
                    text: qsTr("How long Quillmarsh keeps transcripts in History before pruning. Cleanup runs once at app launch.")
                    font.pixelSize: 13
                    color: QuillmarshPalette.inkSecondary
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8
                }
                ColumnLayout {
                    spacing: 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 8
                    Layout.rightMargin: 8

                    Repeater {
                        model: [0, 30, 90, 365]
                        delegate: Basic.AbstractButton {
                            id: choice
                            required property int modelData
                            readonly property int days: modelData
                            readonly property string label: days === 0 ? qsTr("Forever (default)")
                                                          : days === 30 ? qsTr("30 days")
                                                          : days === 90 ? qsTr("90 days") : qsTr("1 year")
                            readonly property bool selected: pane.viewModel.retentionDays === days
                            objectName: "retention-" + days
                            Layout.fillWidth: true
                            topPadding: 6
                            bottomPadding: 6
                            leftPadding: 8
                            rightPadding: 8
                            focusPolicy: Qt.StrongFocus
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: label
                            Accessible.description: selected ? qsTr("Selected") : qsTr("Not selected")
                            Accessible.checked: selected
                            onClicked: pane.viewModel.retentionDays = days
                            contentItem: RowLayout {
                                spacing: 8
                                SymbolImage {
                                    systemName: choice.selected ? "largecircle.fill.circle" : "circle"
                                    size: 14
                                    color: choice.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
                                    Accessible.ignored: true
                                }
                                Text {
                                    text: choice.label
                                    font.pixelSize: 13
                                    color: QuillmarshPalette.ink
                                    Layout.fillWidth: true
                                    Accessible.ignored: true
                                }
                            }
                            background: Item {
                                Rectangle {
                                    anchors.bottom: parent.bottom
                                    width: parent.width
                                    height: 1
                                    color: QuillmarshPalette.hairline
                                    opacity: 0.2
                                }
                            }
                            QuillmarshFocusRing {
                                cornerRadius: 8
                                gap: 0
                                shown: choice.visualFocus
                            }
                        }
                    }
                }
                BrandRow {
                    icon: "keyboard"
                    title: qsTr("Keep dictations in History")
                    subtitle: pane.viewModel.keepDictationsSubtitle
                    Layout.fillWidth: true

                    QuillmarshSwitch {
                        objectName: "keepDictationsSwitch"
                        checked: pane.viewModel.keepDictations
                        onToggled: pane.viewModel.keepDictations = checked
                        Accessible.name: qsTr("Keep dictations in History")
                        Accessible.description: checked ? qsTr("On") : qsTr("Off")
                    }
                }
            }
        }
    }

    QuillmarshDialog {
        id: purge
        objectName: "purgeConfirmation"
        width: Math.min(460, pane.width - 48)
        x: (pane.width - width) / 2
        y: Math.max(24, (pane.height - height) / 3)
        title: pane.viewModel.purgeTitle
        readonly property bool wanted: pane.viewModel.pendingDictationCount > 0
        onWantedChanged: wanted ? open() : close()
        onClosed: if (wanted) pane.viewModel.keepExistingDictations()

        background: Rectangle {
            radius: 14
            color: QuillmarshPalette.surface
            border.color: QuillmarshPalette.hairline
        }
        header: Text {
            topPadding: 18
            leftPadding: 18
            rightPadding: 18
            text: purge.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            width: purge.availableWidth
            text: qsTr("Switching this off stops NEW dictations from being saved. Choose what should happen to the ones already saved.")
            wrapMode: Text.WordWrap
            color: QuillmarshPalette.ink
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "keepThemButton"
                text: qsTr("Keep them")
                role: ButtonRole.Cancel
                onClicked: pane.viewModel.keepExistingDictations()
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "deleteThemButton"
                text: qsTr("Delete them")
                role: ButtonRole.Destructive
                onClicked: pane.viewModel.deleteDictations()
            }
            Item { Layout.preferredWidth: 10 }
        }
    }
}
