// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The dashed accent border drawn over the window while files are dragged over
// it: corner radius 24, stroked inside its edge, 8 on and 6 off. It takes no
// pointer events.
Canvas {
    id: border

    readonly property real lineWidth: 2.5
    readonly property real cornerRadius: 24
    readonly property color strokeColor: QuillmarshPalette.accent

    onStrokeColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const inset = lineWidth / 2;
        const w = width - lineWidth;
        const h = height - lineWidth;
        if (w <= 0 || h <= 0)
            return;
        const r = Math.min(cornerRadius - inset, w / 2, h / 2);
        ctx.strokeStyle = strokeColor;
        ctx.lineWidth = lineWidth;
        ctx.lineCap = "butt";
        ctx.lineJoin = "miter";
        ctx.miterLimit = 10;
        ctx.setLineDash([8 / lineWidth, 6 / lineWidth]);
        ctx.beginPath();
        ctx.roundedRect(inset, inset, w, h, r, r);
        ctx.stroke();
    }
}
