// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The header's Listen button: a glass capsule reading "Listen" with the ear,
// or, while listen mode runs, "Listening" in the success colour with a
// blinking dot. Pressing it starts or stops listen mode; its tooltip names
// the Ask chord.
T.AbstractButton {
    id: button
    objectName: "listenButton"

    required property AssistantListenPanelModel listenModel

    readonly property bool listening: listenModel.isListening
    readonly property color labelColor: listening ? QuillmarshPalette.success : QuillmarshPalette.inkSecondary

    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    implicitHeight: label.implicitHeight + topPadding + bottomPadding
    leftPadding: 10
    rightPadding: 10
    topPadding: 7
    bottomPadding: 7
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: listenModel.buttonText
    Accessible.description: listenModel.buttonToolTip
    ToolTip.text: listenModel.buttonToolTip
    ToolTip.visible: hovered

    onClicked: listenModel.toggleListening()

    background: QuillmarshFunctionalGlassModifier {
        cornerRadius: height / 2
        interactive: true
        active: button.hovered || button.down
        tint: button.listening ? Qt.rgba(QuillmarshPalette.success.r, QuillmarshPalette.success.g,
                                         QuillmarshPalette.success.b, 0.10)
                               : "transparent"
        QuillmarshFocusRing { shown: button.visualFocus; cornerRadius: height / 2 }
    }

    contentItem: Item {
        implicitWidth: label.implicitWidth
        implicitHeight: label.implicitHeight
        Row {
            id: label
            anchors.centerIn: parent
            spacing: 6
            Rectangle {
                objectName: "listeningDot"
                visible: button.listening
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: QuillmarshPalette.success
                SequentialAnimation on opacity {
                    running: button.listening && !Appearance.reduceMotion
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.25; duration: 600 }
                    NumberAnimation { to: 1; duration: 600 }
                }
            }
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                systemName: button.listenModel.buttonSymbol
                size: 10.5
                font.weight: Font.DemiBold
                color: button.labelColor
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: button.listenModel.buttonText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: button.labelColor
            }
        }
    }
}
