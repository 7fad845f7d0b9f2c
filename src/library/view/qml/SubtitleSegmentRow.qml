// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// One segment of the subtitle editor: in the text view its card with the
// header line (play, speaker, start → end, split, insert, merge, delete) and
// its body (the text field, the split chooser, or while it plays the words
// with the current one lit); in the SRT view the read-only cue. Time fields
// apply what was typed on Return or when left; Escape puts the stored time
// back.
Item {
    id: row

    required property SubtitleEditorViewModel viewModel
    required property bool srt
    required property int index
    required property int number
    required property string segmentText
    required property string speaker
    required property string startText
    required property string endText
    required property string srtTiming
    required property string srtText
    required property bool active
    required property bool splitting
    required property bool canMerge
    required property list<string> splitWords
    required property list<string> flowWords
    required property list<int> currentWords

    implicitHeight: srt ? srtBlock.implicitHeight : card.implicitHeight

    component TimeField: Basic.TextField {
        id: field
        required property bool isStart
        required property string stored
        function apply() {
            if (!row.viewModel.setSegmentTime(row.index, isStart, text))
                text = stored
        }
        Layout.preferredWidth: 78
        text: stored
        onStoredChanged: if (!activeFocus) text = stored
        font.pixelSize: 11
        font.family: "monospace"
        horizontalAlignment: TextInput.AlignHCenter
        color: QuillmarshPalette.ink
        selectByMouse: true
        padding: 4
        background: Rectangle {
            radius: 6
            color: QuillmarshPalette.surfaceRaised
            border.width: 0.75
            border.color: QuillmarshPalette.hairline
            QuillmarshFocusRing { anchors.fill: parent; shown: field.activeFocus; cornerRadius: 6; textField: field }
        }
        onAccepted: apply()
        onActiveFocusChanged: if (!activeFocus) apply()
        Keys.onEscapePressed: event => {
            text = stored
            event.accepted = true
        }
    }

    // ---- SRT view
    QuillmarshContentSurfaceModifier {
        id: srtBlock
        objectName: "srtBlock"
        visible: row.srt
        width: row.width
        cornerRadius: 10
        padding: 8
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 2
            Text {
                text: row.number
                font.pixelSize: 11
                font.family: "monospace"
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                text: row.srtTiming
                font.pixelSize: 11
                font.family: "monospace"
                color: QuillmarshPalette.accent
            }
            Text {
                Layout.fillWidth: true
                text: row.srtText
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: QuillmarshPalette.ink
            }
        }
    }

    // ---- text view
    Rectangle {
        id: card
        objectName: "segmentCard"
        visible: !row.srt
        width: row.width
        implicitHeight: content.implicitHeight + 20
        radius: 12
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: row.active ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                           QuillmarshPalette.accent.b, 0.28)
                                 : QuillmarshPalette.hairline
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            visible: row.active
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.07)
        }

        ColumnLayout {
            id: content
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                QuillmarshNeutralIconButtonStyle {
                    objectName: "playSegmentButton"
                    size: 26
                    icon.name: "play.circle.fill"
                    font.pixelSize: 16
                    // Faint while there is nothing to play, as the style draws an
                    // inactive button: the accent would make it look pressable.
                    foreground: enabled ? QuillmarshPalette.accent : QuillmarshPalette.inkFaint
                    enabled: row.viewModel.player.playable
                    Accessible.name: qsTr("Play segment %d").replace("%d", row.number)
                    Basic.ToolTip.text: enabled ? "" : qsTr("No audio for this transcript")
                    Basic.ToolTip.visible: hovered && !enabled
                    onClicked: row.viewModel.playSegment(row.index)
                }
                Basic.ComboBox {
                    id: speakerPicker
                    objectName: "speakerPicker"
                    Layout.preferredWidth: 140
                    // "—" stands for no speaker.
                    model: ["—"].concat(row.viewModel.speakerChoices)
                    currentIndex: row.speaker === "" ? 0 : row.viewModel.speakerChoices.indexOf(row.speaker) + 1
                    font.pixelSize: 12
                    implicitHeight: 26
                    leftPadding: 8
                    rightPadding: 22
                    contentItem: Text {
                        text: speakerPicker.displayText
                        font: speakerPicker.font
                        color: QuillmarshPalette.ink
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                    indicator: SymbolImage {
                        x: speakerPicker.width - width - 8
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "chevron.down"
                        size: 9
                        color: QuillmarshPalette.inkSecondary
                    }
                    background: Rectangle {
                        radius: 6
                        color: QuillmarshPalette.surfaceRaised
                        border.width: 0.75
                        border.color: QuillmarshPalette.hairline
                    }
                    delegate: QuillmarshMenuItem {
                        required property int index
                        required property string modelData
                        width: ListView.view ? ListView.view.width : implicitWidth
                        text: modelData
                        checked: speakerPicker.currentIndex === index
                    }
                    popup.background: Rectangle {
                        radius: 10
                        color: QuillmarshPalette.surfaceHigh
                        border.width: 0.75
                        border.color: QuillmarshPalette.hairline
                    }
                    Accessible.name: qsTr("Speaker for segment %d").replace("%d", row.number)
                    Accessible.description: row.speaker === "" ? qsTr("No speaker") : row.speaker
                    onActivated: index => row.viewModel.setSegmentSpeaker(row.index,
                                                                          index === 0 ? "" : row.viewModel.speakerChoices[index - 1])
                    QuillmarshFocusRing { anchors.fill: parent; shown: speakerPicker.visualFocus; cornerRadius: 6 }
                }
                TimeField {
                    objectName: "startField"
                    isStart: true
                    stored: row.startText
                    Accessible.name: qsTr("Start time for segment %d").replace("%d", row.number)
                }
                Text {
                    text: "→"
                    font.pixelSize: 12
                    color: QuillmarshPalette.inkSecondary
                }
                TimeField {
                    objectName: "endField"
                    isStart: false
                    stored: row.endText
                    Accessible.name: qsTr("End time for segment %d").replace("%d", row.number)
                }
                Item { Layout.fillWidth: true }
                QuillmarshNeutralIconButtonStyle {
                    id: splitButton
                    objectName: "splitButton"
                    PlacementNote { target: splitButton; part: "split " + row.number; sink: row.viewModel }
                    size: 30
                    icon.name: "scissors"
                    font.pixelSize: 13
                    checkable: true
                    checked: row.splitting
                    Accessible.name: qsTr("Split segment %d at a word").replace("%d", row.number)
                    Accessible.description: row.splitting ? qsTr("Selected") : qsTr("Not selected")
                    Basic.ToolTip.text: qsTr("Split at a word")
                    Basic.ToolTip.visible: hovered
                    onClicked: row.viewModel.toggleSplitting(row.index)
                }
                QuillmarshNeutralIconButtonStyle {
                    objectName: "insertButton"
                    size: 30
                    icon.name: "text.badge.plus"
                    font.pixelSize: 13
                    Accessible.name: qsTr("Insert phrase after segment %d").replace("%d", row.number)
                    Basic.ToolTip.text: qsTr("Insert phrase after")
                    Basic.ToolTip.visible: hovered
                    onClicked: row.viewModel.insertPhraseAfter(row.index)
                }
                QuillmarshNeutralIconButtonStyle {
                    objectName: "mergeButton"
                    size: 30
                    icon.name: "arrow.triangle.merge"
                    font.pixelSize: 13
                    enabled: row.canMerge
                    Accessible.name: qsTr("Merge segment %d with next").replace("%d", row.number)
                    Basic.ToolTip.text: qsTr("Merge with next")
                    Basic.ToolTip.visible: hovered
                    onClicked: row.viewModel.mergeWithNext(row.index)
                }
                QuillmarshDestructiveIconButtonStyle {
                    objectName: "deleteButton"
                    size: 30
                    icon.name: "trash"
                    font.pixelSize: 13
                    Accessible.name: qsTr("Delete segment %d").replace("%d", row.number)
                    Basic.ToolTip.text: qsTr("Delete segment (undo with Ctrl+Z)")
                    Basic.ToolTip.visible: hovered
                    onClicked: row.viewModel.deleteSegment(row.index)
                }
            }

            // The split chooser: the segment splits before the tapped word.
            ColumnLayout {
                objectName: "splitPanel"
                visible: row.splitting
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: qsTr("Tap a word — the segment splits before it (following timings stay).")
                    font.pixelSize: 10
                    color: QuillmarshPalette.inkSecondary
                }
                Flickable {
                    Layout.fillWidth: true
                    Layout.preferredHeight: chips.implicitHeight
                    contentWidth: chips.implicitWidth
                    flickableDirection: Flickable.HorizontalFlick
                    clip: true
                    Row {
                        id: chips
                        spacing: 4
                        Repeater {
                            model: row.splitting ? row.splitWords : []
                            delegate: Basic.AbstractButton {
                                id: chip
                                required property int index
                                required property string modelData
                                objectName: "splitChip"
                                PlacementNote { target: chip; part: "chip " + row.number + " " + (chip.index + 1); sink: row.viewModel }
                                enabled: index > 0
                                padding: 0
                                leftPadding: 6
                                rightPadding: 6
                                topPadding: 3
                                bottomPadding: 3
                                Accessible.name: modelData
                                contentItem: Text {
                                    text: chip.modelData
                                    font.pixelSize: 13
                                    color: QuillmarshPalette.ink
                                }
                                background: Rectangle {
                                    radius: 5
                                    color: chip.index === 0 ? QuillmarshPalette.surfaceRaised
                                                            : Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                                      QuillmarshPalette.accent.b, 0.14)
                                    QuillmarshFocusRing { anchors.fill: parent; shown: chip.visualFocus; cornerRadius: 5 }
                                }
                                onClicked: row.viewModel.splitSegment(row.index, index)
                            }
                        }
                    }
                }
                Basic.AbstractButton {
                    id: cancelSplit
                    objectName: "cancelSplitButton"
                    padding: 2
                    contentItem: Text {
                        text: qsTr("Cancel")
                        font.pixelSize: 11
                        color: QuillmarshPalette.inkSecondary
                    }
                    background: QuillmarshFocusRing { shown: cancelSplit.visualFocus; cornerRadius: 4 }
                    onClicked: row.viewModel.toggleSplitting(row.index)
                }
            }

            // While this segment plays, its words with the current one lit.
            Text {
                objectName: "flowText"
                visible: !row.splitting && row.active && row.viewModel.player.isPlaying
                Layout.fillWidth: true
                // Lined up with the text field it stands in for.
                padding: 4
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                font.pixelSize: 14
                color: QuillmarshPalette.ink
                text: {
                    const escape = t => t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
                    const words = row.flowWords;
                    if (words.length === 0)
                        return escape(row.segmentText);
                    let html = "";
                    for (let i = 0; i < words.length; ++i) {
                        html += row.currentWords.indexOf(i) >= 0
                                ? "<b><font color=\"" + QuillmarshPalette.accent + "\">" + escape(words[i]) + "</font></b>"
                                : escape(words[i]);
                    }
                    return html;
                }
            }

            Basic.TextArea {
                id: textField
                objectName: "segmentTextField"
                PlacementNote { target: textField; part: "text " + row.number; sink: row.viewModel }
                visible: !row.splitting && !(row.active && row.viewModel.player.isPlaying)
                Layout.fillWidth: true
                text: row.segmentText
                wrapMode: TextEdit.Wrap
                font.pixelSize: 14
                color: QuillmarshPalette.ink
                selectByMouse: true
                padding: 4
                background: QuillmarshFocusRing { shown: textField.activeFocus; cornerRadius: 6; textField: textField }
                Accessible.name: qsTr("Text %d").replace("%d", row.number)
                onTextChanged: if (text !== row.segmentText) row.viewModel.setSegmentText(row.index, text)
                // Return is a new line here; Ctrl+Return saves.
                Keys.onPressed: event => {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && (event.modifiers & Qt.ControlModifier)) {
                        row.viewModel.save()
                        event.accepted = true
                    }
                }
            }
        }
    }
}
