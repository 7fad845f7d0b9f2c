// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// An indeterminate activity bar: a highlight stepping along a thin track, one
// step every two seconds, or with each change of the progress it is given. Under reduce motion the highlight rests in the middle. It shows
// activity only, never an amount. The caller gives its height.
Item {
    id: root

    // Where the highlight is: 0 just before the leading edge, 1 just past the
    // trailing one; the steps go through the five places between.
    property real phase: 1 / 6
    readonly property real highlightWidth: 0.35 * width

    implicitWidth: 160
    implicitHeight: 3
    clip: true

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: QuillmarshPalette.hairline
    }

    Rectangle {
        objectName: "highlight"
        width: root.highlightWidth
        height: root.height
        radius: height / 2
        x: 1.35 * root.width * root.phase - root.highlightWidth
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.00; color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0) }
            GradientStop { position: 0.25; color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.72) }
            GradientStop { position: 0.50; color: QuillmarshPalette.ink }
            GradientStop { position: 0.75; color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.72) }
            GradientStop { position: 1.00; color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0) }
        }
    }

    // The highlight moves in steps, every two seconds, instead of every
    // frame: a window drawn on the processor (Mesa's software OpenGL, Qt's
    // software renderer) redraws whole for each step, some 90 ms of the
    // processor the job beside it needs, and a bar animated at the display's
    // rate made every job it watched several times costlier; a step a second
    // still cost a tenth more. Six steps make one sweep. A caller with a
    // progress signal binds `progress` to it: each change moves the
    // highlight on at once, in the frame that redraws the change anyway, and
    // the next timed step waits a whole interval from there, so a job that
    // reports its progress draws no frame for the bar alone. Nothing moves
    // while the bar or its window is hidden.
    property var progress
    readonly property int stepsPerSweep: 6
    readonly property bool windowShown: root.Window.visibility !== Window.Hidden
                                        && root.Window.visibility !== Window.Minimized

    function step() {
        const place = Math.round(root.phase * root.stepsPerSweep)
        root.phase = (place >= root.stepsPerSweep - 1 ? 1 : place + 1) / root.stepsPerSweep
    }
    onProgressChanged: {
        if (!sweep.running)
            return
        step()
        sweep.restart()
    }

    Timer {
        id: sweep
        objectName: "sweep"
        interval: 2000
        repeat: true
        running: root.visible && root.windowShown && !Appearance.reduceMotion
        onTriggered: root.step()
    }

    Binding {
        target: root
        property: "phase"
        value: 0.5
        when: Appearance.reduceMotion
    }
}
