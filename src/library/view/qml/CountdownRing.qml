// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A 22 × 22 countdown: a faint full circle, an amber arc from the top for the
// share of time left, and the whole seconds left in the middle.
Item {
    id: ring

    property real fraction: 1
    property int seconds: 0

    implicitWidth: 22
    implicitHeight: 22

    onFractionChanged: arc.requestPaint()

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(QuillmarshPalette.ink.r, QuillmarshPalette.ink.g, QuillmarshPalette.ink.b, 0.1)
    }

    Canvas {
        id: arc
        objectName: "countdownArc"
        anchors.fill: parent
        readonly property color stroke: QuillmarshPalette.gold
        onStrokeChanged: requestPaint()
        onPaint: {
            const context = getContext("2d");
            context.reset();
            if (ring.fraction <= 0)
                return;
            context.lineWidth = 2;
            context.lineCap = "round";
            context.strokeStyle = stroke;
            context.beginPath();
            const start = -Math.PI / 2;
            context.arc(width / 2, height / 2, width / 2 - 1, start, start + 2 * Math.PI * Math.min(1, ring.fraction), false);
            context.stroke();
        }
    }

    Text {
        objectName: "countdownSeconds"
        anchors.centerIn: parent
        text: ring.seconds
        font.pixelSize: 9
        font.bold: true
        font.family: "monospace"
        color: QuillmarshPalette.inkSecondary
    }
}
