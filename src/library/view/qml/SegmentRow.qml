// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Library
import Quillmarsh.Ui

// One timed segment of a transcript: the speaker line above the first of a
// run of one speaker's segments, then the start time and the text with its
// find hits marked. Shaded while playback stands in it; with playable audio a
// tap plays from its start.
Item {
    id: segmentRow

    required property int index
    required property string text
    required property string richText
    required property string clock
    required property string speaker
    required property bool showsSpeaker
    required property int speakerColor
    required property bool active
    required property string accessibleLabel
    required property string accessibleValue
    property bool tappable: false
    property string tapHint

    signal tapped(int row)

    // Accent, red, teal, purple, amber: a speaker's colour follows its id.
    readonly property var speakerColors: [QuillmarshPalette.accent, QuillmarshPalette.danger, QuillmarshPalette.teal,
                                          QuillmarshPalette.violet, QuillmarshPalette.gold]

    implicitHeight: column.implicitHeight + 8

    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: accessibleValue !== "" ? accessibleLabel + ", " + accessibleValue : accessibleLabel
    Accessible.description: tappable ? tapHint : ""
    Accessible.focusable: tappable

    Rectangle {
        objectName: "activeShade"
        anchors.fill: parent
        radius: 6
        color: segmentRow.active ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.16)
                                  : "transparent"
    }

    ColumnLayout {
        id: column
        x: 8
        y: 4
        width: parent.width - 16
        spacing: 4

        RowLayout {
            objectName: "speakerLine"
            visible: segmentRow.showsSpeaker
            Layout.topMargin: 2
            spacing: 6
            Rectangle {
                width: 7
                height: 7
                radius: 3.5
                color: segmentRow.speakerColors[segmentRow.speakerColor]
            }
            Text {
                text: segmentRow.speaker
                font.pixelSize: 10
                font.weight: Font.DemiBold
                font.letterSpacing: 2
                color: QuillmarshPalette.inkSecondary
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                Layout.preferredWidth: 60
                Layout.alignment: Qt.AlignTop
                text: segmentRow.clock
                font.pixelSize: 11
                font.family: "monospace"
                color: QuillmarshPalette.inkSecondary
            }
            TextEdit {
                objectName: "segmentText"
                Layout.fillWidth: true
                readOnly: true
                // With playable audio the whole row is a button, so the text
                // takes no presses; otherwise it can be selected.
                enabled: !segmentRow.tappable
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: segmentRow.richText !== "" ? TextEdit.RichText : TextEdit.PlainText
                text: segmentRow.richText !== "" ? segmentRow.richText : segmentRow.text
                font.pixelSize: 13
                color: QuillmarshPalette.ink
            }
        }
    }

    TapHandler {
        enabled: segmentRow.tappable
        onTapped: segmentRow.tapped(segmentRow.index)
    }
}
