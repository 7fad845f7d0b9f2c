// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui
import Quillmarsh.Speech

// The dubbing sheet: choose a file and the languages, prepare, review and edit
// the translated lines, render one synthetic voice per speaker, then reveal,
// delete or start over. Laid out by the service's phase; Escape and the close
// button do nothing while a stage runs.
QuillmarshSheetScaffold {
    id: sheet

    required property DubbingViewModel viewModel
    readonly property bool reviewing: viewModel.phase === "review"
    readonly property var speakerColors: [QuillmarshPalette.accent, QuillmarshPalette.teal, QuillmarshPalette.success,
                                          QuillmarshPalette.violet, QuillmarshPalette.gold, QuillmarshPalette.danger]

    // One of the five languages, shown by its name in the interface language.
    component LanguagePicker: Basic.ComboBox {
        id: picker
        property string code
        signal picked(string value)
        model: sheet.viewModel.languages
        textRole: "name"
        valueRole: "code"
        implicitWidth: 150
        // Narrower where longer names (Russian) leave the row less room, so
        // the speaker buttons stay inside it.
        Layout.fillWidth: true
        Layout.minimumWidth: 110
        Layout.maximumWidth: 150
        implicitHeight: 32
        currentIndex: sheet.viewModel.languages.findIndex(language => language.code === picker.code)
        displayText: currentIndex >= 0 ? sheet.viewModel.languages[currentIndex].name : ""
        onActivated: index => picker.picked(sheet.viewModel.languages[index].code)
        font.pixelSize: 12
        contentItem: Text {
            leftPadding: 10
            text: picker.displayText
            font: picker.font
            color: QuillmarshPalette.ink
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 8
            color: QuillmarshPalette.surfaceHigh
            border.width: 1
            border.color: QuillmarshPalette.hairline
        }
        QuillmarshFocusRing { shown: picker.visualFocus; cornerRadius: 8 }
    }

    // The height is a floor, not a size: the sheet grows with a failure
    // notice, so the footer and its buttons stay inside the sheet.
    minWidth: 640
    minHeight: reviewing ? 680 : 430
    implicitWidth: 700
    focus: true
    Keys.onEscapePressed: viewModel.close()

    header: Component {
        QuillmarshSheetHeader {
            systemImage: "person.wave.2.fill"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Dubbing · Experimental")
            subtitle: qsTr("Experimental · spoken again by synthetic voices on this computer")
            subtitleLineLimit: 2
            trailing: Component {
                RowLayout {
                    spacing: 8
                    SyntheticVoiceBadge { visible: sheet.viewModel.phase !== "idle" }
                    LiquidGhostButtonStyle {
                        objectName: "startOverButton"
                        visible: sheet.viewModel.phase !== "idle"
                        enabled: !sheet.viewModel.isBusy
                        text: qsTr("Start over")
                        onClicked: sheet.viewModel.resetScreen()
                    }
                    QuillmarshNeutralIconButtonStyle {
                        id: closeButton
                        objectName: "closeButton"
                        // The popup's Escape presses it, and does nothing while it is disabled.
                        property int role: ButtonRole.Cancel
                        DubbingPlacementNote { target: closeButton; part: "close button"; sink: sheet.viewModel }
                        size: 34
                        icon.name: "xmark"
                        font.pixelSize: 12
                        enabled: !sheet.viewModel.isBusy
                        Accessible.name: qsTr("Close")
                        onClicked: sheet.viewModel.close()
                    }
                }
            }
        }
    }

    content: Component {
        ColumnLayout {
            spacing: 14

            QuillmarshContentSurfaceModifier {
                Layout.fillWidth: true
                Layout.fillHeight: true
                cornerRadius: 18
                padding: 18

                Loader {
                    anchors.fill: parent
                    sourceComponent: sheet.viewModel.phase === "idle" ? setupColumn
                                   : sheet.viewModel.phase === "review" ? reviewColumn
                                   : sheet.viewModel.phase === "done" ? doneColumn : progressColumn
                }
            }

            QuillmarshStatusSurfaceModifier {
                objectName: "errorNotice"
                visible: sheet.viewModel.errorText !== ""
                Layout.fillWidth: true
                tone: QuillmarshStatusTone.Danger
                cornerRadius: 16
                padding: 12
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    QuillmarshNoticeIcon {
                        Layout.alignment: Qt.AlignTop
                        systemName: "exclamationmark.triangle.fill"
                        tone: QuillmarshStatusTone.Danger
                    }
                    Text {
                        Layout.fillWidth: true
                        text: sheet.viewModel.errorText
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                    }
                }
            }
        }
    }

    footer: Component {
        RowLayout {
            spacing: 10
            Text {
                visible: sheet.reviewing
                text: sheet.viewModel.summaryText
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
            Text {
                objectName: "markedCount"
                visible: sheet.reviewing && sheet.viewModel.markedText !== ""
                text: sheet.viewModel.markedText
                font.pixelSize: 11
                color: QuillmarshPalette.accent
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "deleteResultButton"
                visible: sheet.viewModel.phase === "done"
                enabled: sheet.viewModel.hasResult
                text: qsTr("Delete result")
                onClicked: sheet.viewModel.showDeleteResult = true
            }
            LiquidGhostButtonStyle {
                id: revealButton
                objectName: "revealButton"
                visible: sheet.viewModel.phase === "done" && sheet.viewModel.hasResult
                text: qsTr("Reveal tracks in the file manager")
                onClicked: sheet.viewModel.revealResult()
                DubbingPlacementNote { target: revealButton; part: "reveal button"; sink: sheet.viewModel }
            }
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                objectName: "regenerateButton"
                visible: sheet.reviewing
                enabled: sheet.viewModel.hasSelection
                text: qsTr("Regenerate selected")
                onClicked: sheet.viewModel.regenerateSelected()
            }
            LiquidGoldButtonStyle {
                id: prepareButton
                objectName: "prepareButton"
                visible: sheet.viewModel.phase === "idle"
                enabled: sheet.viewModel.canPrepare
                Layout.minimumWidth: 120
                isDefaultAction: true
                text: qsTr("Prepare")
                onClicked: sheet.viewModel.requestPreparation()
                DubbingPlacementNote { target: prepareButton; part: "prepare button"; sink: sheet.viewModel }
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "cancelButton"
                visible: sheet.viewModel.isBusy
                role: ButtonRole.Destructive
                text: qsTr("Cancel")
                onClicked: sheet.viewModel.cancelWork()
            }
            LiquidGoldButtonStyle {
                id: renderButton
                objectName: "renderButton"
                visible: sheet.reviewing
                Layout.minimumWidth: 110
                text: qsTr("Render")
                onClicked: sheet.viewModel.startRender()
                DubbingPlacementNote { target: renderButton; part: "render button"; sink: sheet.viewModel }
            }
            LiquidGoldButtonStyle {
                objectName: "newDubbingButton"
                visible: sheet.viewModel.phase === "done"
                text: qsTr("New dubbing")
                onClicked: sheet.viewModel.resetScreen()
            }
        }
    }

    Component {
        id: setupColumn
        ColumnLayout {
            spacing: 14
            QuillmarshStatusSurfaceModifier {
                visible: !sheet.viewModel.sidecarInstalled
                Layout.fillWidth: true
                tone: QuillmarshStatusTone.Warning
                cornerRadius: 16
                padding: 12
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    QuillmarshNoticeIcon { systemName: "exclamationmark.triangle.fill"; tone: QuillmarshStatusTone.Warning }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Experimental dubbing runtime is not installed.")
                        wrapMode: Text.WordWrap
                        font.pixelSize: 13
                        color: QuillmarshPalette.ink
                    }
                }
            }
            LiquidGhostButtonStyle {
                id: pickButton
                objectName: "pickButton"
                Layout.fillWidth: true
                enabled: sheet.viewModel.sidecarInstalled
                text: sheet.viewModel.fileName
                onClicked: sheet.viewModel.openFileChooser()
                DropArea {
                    anchors.fill: parent
                    onDropped: drop => {
                        sheet.viewModel.acceptDrop(drop.urls)
                        drop.accept()
                    }
                }
            }
            QuillmarshFunctionalGlassModifier {
                Layout.fillWidth: true
                cornerRadius: 14
                padding: 12
                RowLayout {
                    anchors.fill: parent
                    spacing: 8
                    Text { text: qsTr("From"); color: QuillmarshPalette.inkSecondary; font.pixelSize: 12 }
                    LanguagePicker {
                        id: sourcePicker
                        objectName: "sourcePicker"
                        code: sheet.viewModel.sourceLang
                        onPicked: value => sheet.viewModel.sourceLang = value
                        DubbingPlacementNote { target: sourcePicker; part: "source language"; sink: sheet.viewModel }
                    }
                    Text { text: "→"; color: QuillmarshPalette.inkTertiary; Accessible.ignored: true }
                    Text { text: qsTr("To"); color: QuillmarshPalette.inkSecondary; font.pixelSize: 12 }
                    LanguagePicker {
                        id: targetPicker
                        objectName: "targetPicker"
                        code: sheet.viewModel.targetLang
                        onPicked: value => sheet.viewModel.targetLang = value
                        DubbingPlacementNote { target: targetPicker; part: "target language"; sink: sheet.viewModel }
                    }
                    Item { Layout.fillWidth: true; Layout.minimumWidth: 12 }
                    Text {
                        objectName: "speakersLabel"
                        text: sheet.viewModel.speakersLabel
                        color: QuillmarshPalette.ink
                        font.pixelSize: 12
                    }
                    QuillmarshNeutralIconButtonStyle {
                        objectName: "fewerSpeakers"
                        size: 28
                        icon.name: "minus.circle"
                        font.pixelSize: 11
                        enabled: sheet.viewModel.speakers > 1
                        Accessible.name: qsTr("Fewer speakers")
                        onClicked: sheet.viewModel.speakers = sheet.viewModel.speakers - 1
                    }
                    QuillmarshNeutralIconButtonStyle {
                        objectName: "moreSpeakers"
                        size: 28
                        icon.name: "plus.circle"
                        font.pixelSize: 11
                        enabled: sheet.viewModel.speakers < 6
                        Accessible.name: qsTr("More speakers")
                        onClicked: sheet.viewModel.speakers = sheet.viewModel.speakers + 1
                    }
                }
            }
            Text {
                objectName: "translationNote"
                Layout.fillWidth: true
                text: sheet.viewModel.translationNote
                wrapMode: Text.WordWrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: progressColumn
        ColumnLayout {
            spacing: 14
            Item { Layout.fillHeight: true }
            Basic.ProgressBar {
                objectName: "progressBar"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: sheet.viewModel.progress
            }
            Text {
                objectName: "noteText"
                Layout.fillWidth: true
                text: sheet.viewModel.noteText
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: doneColumn
        ColumnLayout {
            Item { Layout.fillHeight: true }
            QuillmarshStatusSurfaceModifier {
                Layout.fillWidth: true
                tone: QuillmarshStatusTone.Success
                cornerRadius: 16
                padding: 12
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    QuillmarshNoticeIcon { systemName: "checkmark"; tone: QuillmarshStatusTone.Success }
                    Text {
                        objectName: "doneText"
                        Layout.fillWidth: true
                        text: qsTr("Done — per-speaker tracks ready.")
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: QuillmarshPalette.ink
                    }
                }
            }
            Item { Layout.fillHeight: true }
        }
    }

    Component {
        id: reviewColumn
        ColumnLayout {
            spacing: 12
            Text {
                Layout.fillWidth: true
                text: qsTr("Review & edit translations. Rename speakers, tick lines to re-synthesize, then Render.")
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: QuillmarshPalette.inkSecondary
            }
            Flow {
                objectName: "speakerBar"
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: sheet.viewModel.speakerLabels
                    delegate: RowLayout {
                        id: chip
                        required property string modelData
                        required property int index
                        spacing: 7
                        Rectangle {
                            width: 9; height: 9; radius: 4.5
                            color: sheet.speakerColors[sheet.viewModel.speakerColorIndex(chip.modelData)]
                        }
                        QuillmarshTextFieldStyle {
                            id: speakerField
                            objectName: "speakerField"
                            Layout.preferredWidth: 120
                            text: chip.modelData
                            placeholderText: chip.modelData
                            onAccepted: sheet.viewModel.commitRename(chip.modelData, text)
                            // Return is the field's (the popup would press its
                            // default action with it instead).
                            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                            DubbingPlacementNote {
                                target: speakerField
                                part: "speaker field " + (chip.index + 1)
                                sink: sheet.viewModel
                            }
                        }
                    }
                }
            }
            Rectangle { Layout.fillWidth: true; height: 1; color: QuillmarshPalette.hairline }
            ListView {
                id: cueList
                objectName: "cueList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 250
                clip: true
                spacing: 8
                model: sheet.viewModel.cues
                delegate: QuillmarshContentSurfaceModifier {
                    id: row
                    required property int idx
                    required property string speaker
                    required property int speakerColor
                    required property string timeLabel
                    required property string text
                    required property bool untranslated
                    required property bool selected
                    required property bool marked
                    required property string accessibleName
                    width: cueList.width
                    cornerRadius: 12
                    padding: 10
                    RowLayout {
                        anchors.fill: parent
                        spacing: 8
                        QuillmarshCheckBox {
                            Layout.alignment: Qt.AlignTop
                            checked: row.selected
                            Accessible.name: row.accessibleName
                            onToggled: sheet.viewModel.setCueSelected(row.idx, checked)
                        }
                        Text {
                            Layout.alignment: Qt.AlignTop
                            Layout.preferredWidth: 52
                            text: row.timeLabel
                            font.pixelSize: 10
                            font.family: "monospace"
                            color: QuillmarshPalette.inkTertiary
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 6
                            width: 8; height: 8; radius: 4
                            color: sheet.speakerColors[row.speakerColor]
                        }
                        Basic.TextArea {
                            Layout.fillWidth: true
                            text: row.text
                            wrapMode: TextEdit.Wrap
                            font.pixelSize: 13
                            color: QuillmarshPalette.ink
                            background: null
                            Accessible.name: row.accessibleName + ", " + qsTr("Text")
                            onTextChanged: if (text !== row.text) sheet.viewModel.setCueText(row.idx, text)
                            QuillmarshFocusRing { textField: parent; cornerRadius: 6 }
                        }
                        Text {
                            visible: row.untranslated
                            text: "⚠"
                            color: QuillmarshPalette.gold
                            Basic.ToolTip.visible: untranslatedHover.hovered
                            Basic.ToolTip.text: qsTr("Not translated — left as source")
                            HoverHandler { id: untranslatedHover }
                        }
                        Text {
                            visible: row.marked
                            text: "⟳"
                            color: QuillmarshPalette.accent
                            Basic.ToolTip.visible: markedHover.hovered
                            Basic.ToolTip.text: qsTr("Will be re-synthesized on Render")
                            HoverHandler { id: markedHover }
                        }
                    }
                }
            }
        }
    }

    QuillmarshPopup {
        id: consentPopup
        objectName: "consentPopup"
        visible: sheet.viewModel.showConsent
        background: Rectangle {
            radius: 18
            color: QuillmarshPalette.surface
            border.width: 0.75
            border.color: QuillmarshPalette.hairline
        }
        contentItem: VoiceCloneConsentSheet {
            placements: sheet.viewModel
            onDecided: agreed => sheet.viewModel.handleConsent(agreed)
        }
    }

    QuillmarshDialog {
        id: deleteConfirmation
        objectName: "deleteConfirmation"
        width: 440
        title: qsTr("Delete dubbing result?")
        readonly property bool wanted: sheet.viewModel.showDeleteResult
        onWantedChanged: wanted ? open() : close()
        onClosed: sheet.viewModel.showDeleteResult = false
        background: Rectangle {
            radius: 14
            color: QuillmarshPalette.surface
            border.color: QuillmarshPalette.hairline
        }
        header: Text {
            topPadding: 18
            leftPadding: 18
            rightPadding: 18
            text: deleteConfirmation.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
        Text {
            width: deleteConfirmation.availableWidth
            text: qsTr("The generated output folder will move to the Trash. Your original audio and editable dubbing project are kept.")
            wrapMode: Text.WordWrap
            color: QuillmarshPalette.ink
        }
        footer: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            LiquidGhostButtonStyle {
                role: ButtonRole.Cancel
                Layout.bottomMargin: 18
                text: qsTr("Cancel")
                onClicked: sheet.viewModel.showDeleteResult = false
            }
            QuillmarshDestructiveButtonStyle {
                objectName: "moveToTrashButton"
                role: ButtonRole.Destructive
                Layout.bottomMargin: 18
                Layout.rightMargin: 18
                text: qsTr("Move to Trash")
                onClicked: sheet.viewModel.confirmDeleteResult()
            }
        }
    }
}
