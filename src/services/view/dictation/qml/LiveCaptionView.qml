// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Dictation

// The live caption bar: a red dot, the newest caption in large type (or
// "Listening…" until words arrive) and the button that stops captions, on a
// glass card inside a transparent 8 px margin. The glass drags the bar.
Item {
    id: root

    required property LiveCaptionViewModel viewModel

    readonly property color red: Appearance.dark ? Qt.rgba(224 / 255, 114 / 255, 110 / 255, 1) : Qt.rgba(178 / 255, 58 / 255, 50 / 255, 1)

    width: 720
    height: 96

    QuillmarshFunctionalGlassModifier {
        id: glass
        objectName: "glass"
        anchors.fill: parent
        anchors.margins: 8
        cornerRadius: 18
        interactive: true
        tint: Qt.alpha(root.red, 0.06)

        MouseArea {
            anchors.fill: parent
            onPressed: root.viewModel.startMove()
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 18
            anchors.rightMargin: 18
            anchors.topMargin: 16
            anchors.bottomMargin: 16
            spacing: 12

            Rectangle {
                objectName: "dot"
                Layout.preferredWidth: 8
                Layout.preferredHeight: 8
                Layout.alignment: Qt.AlignVCenter
                radius: 4
                color: root.red
            }

            Text {
                id: caption
                objectName: "caption"

                readonly property string whole: root.viewModel.caption.length > 0 ? root.viewModel.caption : qsTr("Listening…")

                // A live caption grows at its end, where the newest words are:
                // one that does not fit in two lines at the smallest size
                // loses its first words, never its last.
                function fitEnd() {
                    text = whole
                    let start = 0
                    while (truncated && start < whole.length) {
                        const space = whole.indexOf(" ", start)
                        start = space < 0 ? whole.length : space + 1
                        text = "…" + whole.slice(start)
                    }
                }

                onWholeChanged: fitEnd()
                onWidthChanged: fitEnd()
                onHeightChanged: fitEnd()
                Component.onCompleted: fitEnd()

                Layout.fillWidth: true
                Layout.fillHeight: true
                verticalAlignment: Text.AlignVCenter
                color: QuillmarshPalette.ink
                font.pixelSize: 20
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                fontSizeMode: Text.Fit
                minimumPixelSize: 14 // 70 % of 20
            }

            T.AbstractButton {
                id: stopButton
                objectName: "stopButton"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                Layout.alignment: Qt.AlignVCenter
                focusPolicy: Qt.StrongFocus
                Accessible.name: qsTr("Stop live captions")
                Basic.ToolTip.text: qsTr("Stop live captions")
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
                contentItem: SymbolImage {
                    systemName: "xmark.circle.fill"
                    size: 22
                    color: QuillmarshPalette.inkSecondary
                    opacity: 0.9
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: QuillmarshFocusRing {
                    shown: stopButton.visualFocus
                    cornerRadius: 14
                }
            }
        }
    }
}
