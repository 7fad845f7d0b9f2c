// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// An indeterminate activity bar: a highlight stepping along a thin track once
// every 1.2 seconds. Under reduce motion the highlight rests in the middle. It shows
// activity only, never an amount. The caller gives its height.
Item {
    id: root

    property real phase: 0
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

    // The sweep moves in steps, five a second, instead of every frame: under
    // the software renderer each frame is drawn on the processor the job
    // beside it needs, and a bar animated at the display's rate made every
    // job it watched slower. Six steps make one sweep of 1.2 seconds. Nothing
    // redraws while the bar or its window is hidden.
    readonly property int stepsPerSweep: 6
    readonly property bool windowShown: root.Window.visibility !== Window.Hidden
                                        && root.Window.visibility !== Window.Minimized

    Timer {
        objectName: "sweep"
        interval: 1200 / root.stepsPerSweep
        repeat: true
        running: root.visible && root.windowShown && !Appearance.reduceMotion
        onTriggered: root.phase = ((Math.round(root.phase * root.stepsPerSweep) + 1) % root.stepsPerSweep) / root.stepsPerSweep
    }

    Binding {
        target: root
        property: "phase"
        value: 0.5
        when: Appearance.reduceMotion
    }
}
