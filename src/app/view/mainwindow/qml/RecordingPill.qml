// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.MainWindow
import Quillmarsh.Services
import Quillmarsh.Ui

// The recording pill of the header bar and the home header row. While the
// microphone records: a red dot whose ring grows with the input level,
// "Recording…" and a stop symbol, on red-tinted interactive glass; pressing
// it stops and transcribes. In every other busy state: a blue dot and
// "Transcribing…", not pressable. Under reduce motion the ring is hidden.
HelpTip {
    id: pill

    required property RecordingPillModel model
    readonly property bool recording: pill.model.recording
    readonly property bool ringShown: recording && !Appearance.reduceMotion

    text: pill.model.tooltip

    T.Button {
        id: button
        objectName: "recordingPill"
        enabled: pill.recording
        hoverEnabled: true
        leftPadding: 11
        rightPadding: 11
        topPadding: 7
        bottomPadding: 7
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        Accessible.role: Accessible.Button
        Accessible.name: pill.model.accessibleName
        Accessible.description: pill.model.accessibleHint
        onClicked: pill.model.stopAndTranscribe()

        background: QuillmarshFunctionalGlassModifier {
            cornerRadius: height / 2
            interactive: pill.recording
            active: button.hovered || button.down
            tint: pill.recording ? Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.1)
                                 : "transparent"
        }
        contentItem: RowLayout {
            spacing: 7

            Rectangle {
                objectName: "dot"
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                Layout.alignment: Qt.AlignVCenter
                color: pill.recording ? QuillmarshPalette.danger : QuillmarshPalette.accent

                // The level ring: a 4-point stroke centred on the dot's
                // edge, growing to three times the dot at full level.
                Rectangle {
                    objectName: "levelRing"
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    radius: 6
                    color: "transparent"
                    border.width: 4
                    border.color: Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.35)
                    scale: pill.ringShown ? 1 + 2 * pill.model.level : 1
                    opacity: pill.ringShown ? 1 : 0
                    Behavior on scale {
                        enabled: !Appearance.reduceMotion
                        NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                    }
                    Behavior on opacity {
                        enabled: !Appearance.reduceMotion
                        NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
                    }
                }
            }
            Text {
                objectName: "pillText"
                text: pill.model.text
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
                Accessible.ignored: true
            }
            SymbolImage {
                objectName: "stopSymbol"
                visible: pill.recording
                systemName: "stop.fill"
                size: 9
                font.bold: true
                color: QuillmarshPalette.danger
            }
        }
    }
}
