// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Dictation

// The small panel that shows a dictation in progress: a level meter, the
// state and a hint, and the stop button for a recording started from the
// window. Its background drags the panel.
Item {
    id: root

    required property FloatingRecorderViewModel viewModel

    readonly property color red: Appearance.dark ? Qt.rgba(224 / 255, 114 / 255, 110 / 255, 1) : Qt.rgba(178 / 255, 58 / 255, 50 / 255, 1)
    readonly property color amber: Appearance.dark ? Qt.rgba(217 / 255, 179 / 255, 107 / 255, 1) : Qt.rgba(168 / 255, 123 / 255, 36 / 255, 1)
    readonly property color stateColor: viewModel.listening ? Qt.alpha(red, 0.55)
                                        : viewModel.transcribing ? Qt.alpha(amber, 0.5) : QuillmarshPalette.hairline
    readonly property color barColor: viewModel.listening ? red : viewModel.transcribing ? amber : QuillmarshPalette.inkSecondary

    width: 240
    height: 80

    QuillmarshFunctionalGlassModifier {
        id: glass
        x: 0
        y: 5
        width: 240
        height: 70
        cornerRadius: 14
        interactive: true
        tint: Qt.alpha(root.stateColor, 0.08)

        MouseArea {
            anchors.fill: parent
            onPressed: root.viewModel.startMove()
        }

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: root.stateColor
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            spacing: 12

            Row {
                objectName: "meter"
                Layout.preferredWidth: 56
                Layout.preferredHeight: 36
                spacing: 4
                leftPadding: (56 - 4 * 4 - 3 * 4) / 2
                Repeater {
                    model: [[0.6, 0.4], [0.8, 0.5], [0.7, 0.3], [0.4, 0.6]]
                    Rectangle {
                        id: bar
                        required property var modelData
                        width: 4
                        height: 36
                        radius: 2
                        color: root.barColor
                        transform: Scale {
                            origin.y: 18
                            yScale: Math.max(bar.modelData[0] * root.viewModel.level + bar.modelData[1], 0.15)
                            Behavior on yScale {
                                enabled: !Appearance.reduceMotion
                                NumberAnimation { duration: 100; easing.type: Easing.OutQuad }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "title"
                    Layout.fillWidth: true
                    text: root.viewModel.title
                    color: QuillmarshPalette.ink
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "hint"
                    Layout.fillWidth: true
                    text: root.viewModel.hint
                    color: QuillmarshPalette.inkSecondary
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }

            T.AbstractButton {
                id: stopButton
                objectName: "stopButton"
                visible: root.viewModel.showsStop
                Layout.preferredWidth: 26
                Layout.preferredHeight: 26
                focusPolicy: Qt.StrongFocus
                Accessible.name: root.viewModel.stopLabel
                Basic.ToolTip.text: root.viewModel.stopLabel
                Basic.ToolTip.visible: hovered
                onClicked: root.viewModel.stop()
                // Where the button sits on the screen, for scripts that drive it.
                Timer {
                    interval: 1000
                    repeat: true
                    running: stopButton.visible
                    onTriggered: {
                        const corner = stopButton.mapToGlobal(0, 0)
                        root.viewModel.notePlacement("stop button",
                            Qt.rect(corner.x, corner.y, stopButton.width, stopButton.height))
                    }
                }
                background: Rectangle {
                    radius: 13
                    color: Qt.alpha(root.red, 0.92)
                    Rectangle {
                        anchors.centerIn: parent
                        width: 9
                        height: 9
                        radius: 2
                        color: "white"
                    }
                    QuillmarshFocusRing {
                        shown: stopButton.visualFocus
                        cornerRadius: 13
                    }
                }
            }
        }
    }
}
