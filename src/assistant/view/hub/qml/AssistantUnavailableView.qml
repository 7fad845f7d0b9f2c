// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Assistant
import Quillmarsh.Ui

// What home shows while the assistant is off: one centred notice whose button
// opens the settings at Models & Quality, where it is turned on again. The
// window swaps it for the chat screen as soon as the setting is on.
Item {
    id: notice

    required property AssistantUnavailableModel viewModel

    implicitWidth: 600
    implicitHeight: 420
    onWidthChanged: Qt.callLater(turnOn.notePlacement)
    onHeightChanged: Qt.callLater(turnOn.notePlacement)
    onXChanged: Qt.callLater(turnOn.notePlacement)
    onYChanged: Qt.callLater(turnOn.notePlacement)

    QuillmarshContentSurfaceModifier {
        objectName: "assistantUnavailableNotice"
        anchors.centerIn: parent
        width: Math.min(540, notice.width - 56)
        cornerRadius: 24
        padding: 32
        Accessible.role: Accessible.Grouping
        Accessible.name: noticeTitle.text

        ColumnLayout {
            width: parent.width
            spacing: 16

            QuillmarshFunctionalGlassModifier {
                objectName: "assistantUnavailableTile"
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 72
                implicitHeight: 72
                cornerRadius: 24
                tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.08)
                SymbolImage {
                    anchors.centerIn: parent
                    systemName: "sparkles"
                    size: 30
                    color: QuillmarshPalette.accent
                    Accessible.ignored: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 7
                Text {
                    id: noticeTitle
                    objectName: "assistantUnavailableTitle"
                    Layout.fillWidth: true
                    text: qsTr("Assistant is off")
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    objectName: "assistantUnavailableSubtitle"
                    Layout.fillWidth: true
                    text: qsTr("Private AI workspace for voice and language")
                    font.pixelSize: 14
                    color: QuillmarshPalette.inkSecondary
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.name: text
                }
            }
            LiquidGoldButtonStyle {
                id: turnOn
                objectName: "turnOnAssistantButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Turn on in Models & Quality")
                icon.name: "cpu"
                onClicked: notice.viewModel.openModelsAndQuality()
                function notePlacement() {
                    notice.viewModel.notePlacement("Turn on button", mapToItem(null, 0, 0, width, height))
                }
                onXChanged: Qt.callLater(notePlacement)
                onYChanged: Qt.callLater(notePlacement)
                Component.onCompleted: Qt.callLater(notePlacement)
            }
        }
    }
}
