// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Assistant

// The state of global dictation in a wide composer: a glowing dot in the
// status colour, the held key (or what dictation is doing) over a short
// detail, and a waveform. Read as one element; it has no action. The composer
// decides whether it has room for the panel; the panel only draws.
Item {
    id: panel
    objectName: "dictationStatusPanel"

    required property AssistantComposerVoiceModel voiceModel
    readonly property color statusColor: QuillmarshPalette.toneColors[voiceModel.dictationTone]

    implicitWidth: 214
    implicitHeight: row.implicitHeight
    Layout.preferredWidth: 214
    Accessible.role: Accessible.StaticText
    Accessible.name: voiceModel.dictationTitle + ", " + voiceModel.dictationDetail

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Item {
            Layout.preferredWidth: 8
            Layout.preferredHeight: 8
            Repeater {
                // The glow: the status colour at 65 %, fading over 4 points round the dot.
                model: [4, 2]
                Rectangle {
                    required property int modelData
                    anchors.centerIn: parent
                    width: 8 + 2 * modelData
                    height: width
                    radius: width / 2
                    color: Qt.rgba(panel.statusColor.r, panel.statusColor.g, panel.statusColor.b, 0.65)
                    opacity: modelData === 4 ? 0.22 : 0.4
                }
            }
            Rectangle {
                objectName: "dictationStatusDot"
                anchors.fill: parent
                radius: 4
                color: panel.statusColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "dictationStatusTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: panel.voiceModel.dictationTitle
                // The design's 11.5 and 10.5 points; a pixel size is whole.
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
            Text {
                objectName: "dictationStatusDetail"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: panel.voiceModel.dictationDetail
                font.pixelSize: 11
                color: QuillmarshPalette.inkTertiary
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }
        SymbolImage {
            systemName: "waveform"
            size: 13
            font.weight: Font.Medium
            color: panel.statusColor
        }
    }
}
