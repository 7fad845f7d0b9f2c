// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The Hotkeys pane: the held dictation key, the Listen, Ask and captions
// chords with the status of each, the translate letters and tips. A chord is
// composed from modifier toggles and a key menu; every choice is stored at
// once and the chords are bound again.
Basic.ScrollView {
    id: pane

    required property HotkeysPaneModel viewModel

    contentWidth: availableWidth

    component Description: Text {
        font.pixelSize: 12
        color: QuillmarshPalette.inkSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    // A chip on glass: selected it is tinted and outlined in the accent.
    component Chip: T.AbstractButton {
        id: chip
        property bool selected
        property int fontSize: 12
        focusPolicy: Qt.StrongFocus
        padding: 0
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.selectable: true
        Accessible.selected: selected
        contentItem: Item {}
        implicitWidth: surface.implicitWidth
        implicitHeight: surface.implicitHeight
        QuillmarshFunctionalGlassModifier {
            id: surface
            anchors.fill: parent
            cornerRadius: 8
            interactive: true
            active: chip.hovered || chip.pressed
            tint: chip.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                          QuillmarshPalette.accent.b, 0.14) : "transparent"
            leftPadding: 10
            rightPadding: 10
            topPadding: 5
            bottomPadding: 5
            Text {
                text: chip.text
                font.family: "monospace"
                font.weight: Font.DemiBold
                font.pixelSize: chip.fontSize
                color: chip.selected ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
            }
            Rectangle {
                parent: surface
                anchors.fill: parent
                radius: 8
                color: "transparent"
                border.width: 0.75
                border.color: chip.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                      QuillmarshPalette.accent.b, 0.48) : "transparent"
            }
        }
        QuillmarshFocusRing { anchors.fill: parent; shown: chip.visualFocus; cornerRadius: 8 }
    }
    // One chord: four modifier toggles, "+", the key menu and the status.
    component ChordRow: QuillmarshContentSurfaceModifier {
        id: chordRow
        required property int slot
        readonly property var row: pane.viewModel.chords[slot]
        cornerRadius: 12
        padding: 10
        Layout.fillWidth: true
        Component.onCompleted: pane.viewModel.refreshIfEmpty()

        RowLayout {
            width: parent.width
            spacing: 8
            Repeater {
                model: chordRow.row.modifiers
                delegate: Chip {
                    required property var modelData
                    objectName: "modifier " + modelData.label
                    text: modelData.label
                    fontSize: 13
                    selected: modelData.on
                    Accessible.name: modelData.accessibleName
                    Accessible.description: modelData.accessibleValue
                    onClicked: pane.viewModel.toggleModifier(chordRow.slot, modelData.bit)
                }
            }
            Text {
                text: qsTr("+")
                font.family: "monospace"
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
            SettingsChoiceButton {
                id: keyMenu
                objectName: ["listenKeyMenu", "askKeyMenu", "captionsKeyMenu"][chordRow.slot]
                // Where the menu sits in the window, for scripts that drive it.
                Timer {
                    interval: 1000
                    repeat: true
                    running: keyMenu.visible
                    onTriggered: SettingsPlacements.note(keyMenu.objectName,
                                                         keyMenu.mapToItem(null, 0, 0, keyMenu.width, keyMenu.height))
                }
                choices: pane.viewModel.keyLabels
                currentIndex: chordRow.row.keyIndex
                text: chordRow.row.keyLabel
                Accessible.name: chordRow.row.keyAccessibleName
                Accessible.description: chordRow.row.keyLabel
                onChosen: index => pane.viewModel.chooseKey(chordRow.slot, index)
            }
            Item { Layout.fillWidth: true }
            QuillmarshStatusSurfaceModifier {
                objectName: "chordStatus"
                tone: chordRow.row.statusTone
                cornerRadius: 10
                leftPadding: 8
                rightPadding: 8
                topPadding: 4
                bottomPadding: 4
                // As wide as its text up to 360, and narrower where the row
                // has less room: the text then wraps instead of running out.
                Layout.fillWidth: true
                Layout.minimumWidth: 120
                Layout.maximumWidth: Math.min(implicitWidth, 360)
                RowLayout {
                    width: parent.width
                    spacing: 6
                    SymbolImage {
                        systemName: chordRow.row.statusSymbol
                        size: 12
                        color: QuillmarshPalette.toneColors[chordRow.row.statusTone]
                        Accessible.ignored: true
                    }
                    Text {
                        objectName: "chordStatusText"
                        text: chordRow.row.statusText
                        font.pixelSize: 12
                        color: QuillmarshPalette.ink
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }
    component Tip: RowLayout {
        property alias text: tipText.text
        spacing: 8
        Layout.fillWidth: true
        Rectangle {
            implicitWidth: 4
            implicitHeight: 4
            radius: 2
            color: QuillmarshPalette.accent
            opacity: 0.7
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 6
        }
        Text {
            id: tipText
            font.pixelSize: 12
            color: QuillmarshPalette.inkTertiary
            opacity: 0.85
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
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
                title: qsTr("Hotkeys")
                systemImage: "keyboard"
                Layout.fillWidth: true
            }
            Text {
                text: qsTr("All global hotkeys in one place. Pick a chord that's free across your apps — Quillmarsh swallows the event so the active app never sees it as its own shortcut.")
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                LiquidGhostButtonStyle {
                    id: resetButton
                    objectName: "resetHotkeysButton"
                    text: qsTr("Reset to defaults")
                    icon.name: "arrow.counterclockwise"
                    Accessible.description: resetTip.text
                    onClicked: pane.viewModel.resetToDefaults()
                    QuillmarshToolTip {
                        id: resetTip
                        delay: 600
                        text: qsTr("Restore the standard dictation and global hotkeys")
                        visible: resetButton.hovered
                    }
                }
            }

            BrandSection {
                objectName: "dictationSection"
                title: qsTr("Dictation")
                Layout.fillWidth: true
                Description {
                    text: qsTr("Hold this modifier anywhere → speak → release. Push-to-talk. Pasted into the focused text field.")
                }
                RowLayout {
                    spacing: 4
                    Repeater {
                        model: pane.viewModel.triggers
                        delegate: Chip {
                            required property var modelData
                            required property int index
                            objectName: "trigger " + index
                            text: modelData.label
                            selected: modelData.selected
                            Accessible.description: modelData.accessibleValue
                            onClicked: pane.viewModel.selectTrigger(index)
                        }
                    }
                }
            }

            BrandSection {
                objectName: "listenSection"
                title: qsTr("Listen Mode")
                Layout.fillWidth: true
                Description {
                    text: qsTr("Toggle continuous listening (background system-audio capture) on/off.")
                }
                ChordRow { slot: 0 }
            }

            BrandSection {
                objectName: "askSection"
                title: qsTr("Ask Anywhere")
                Layout.fillWidth: true
                Description {
                    text: qsTr("Summon the quick question overlay from any app.")
                }
                QuillmarshStatusSurfaceModifier {
                    objectName: "assistantOffNotice"
                    visible: !pane.viewModel.assistantOn
                    tone: QuillmarshStatusTone.Information
                    cornerRadius: 12
                    padding: 10
                    Layout.fillWidth: true
                    RowLayout {
                        width: parent.width
                        spacing: 10
                        QuillmarshNoticeIcon {
                            systemName: "sparkles"
                            tone: QuillmarshStatusTone.Information
                            Layout.alignment: Qt.AlignTop
                        }
                        Text {
                            text: qsTr("Ask is off — the assistant is disabled in Settings → Models & Quality; the chord binds again when it is on.")
                            font.pixelSize: 12
                            color: QuillmarshPalette.ink
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }
                ChordRow { slot: 1 }
            }

            BrandSection {
                objectName: "captionsSection"
                title: qsTr("Live Captions")
                Layout.fillWidth: true
                Description {
                    text: qsTr("Show or hide the floating live-captions window from any app.")
                }
                ChordRow { slot: 2 }
            }

            BrandSection {
                objectName: "translateSection"
                title: qsTr("Translate while dictating")
                Layout.fillWidth: true
                Description {
                    text: qsTr("Example: with “Right Super + E → English” you hold the dictation key, tap E, speak in Russian — and English text is pasted. Release without tapping a letter and the original language is pasted. One letter = one language; changes apply immediately.")
                }
                TranslateHotkeyEditor {
                    viewModel: pane.viewModel.translateEditor
                    Layout.fillWidth: true
                }
            }

            BrandSection {
                objectName: "tipsSection"
                title: qsTr("Tips")
                Layout.fillWidth: true
                Tip { text: qsTr("Avoid Super + single letter — those collide with most apps' built-in shortcuts.") }
                Tip { text: qsTr("Three-modifier chords (Ctrl+Alt+Shift + key) are basically guaranteed to be free.") }
                Tip { text: qsTr("If a chord doesn't fire, another app may have grabbed it — switch to a different key.") }
            }
        }
    }
}
