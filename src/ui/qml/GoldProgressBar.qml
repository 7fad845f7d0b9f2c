// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// An indeterminate activity bar: a highlight sweeping along a thin track every
// 1.2 seconds. Under reduce motion the highlight rests in the middle. It shows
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

    NumberAnimation {
        objectName: "sweep"
        target: root
        property: "phase"
        from: 0
        to: 1
        duration: 1200
        loops: Animation.Infinite
        running: root.visible && !Appearance.reduceMotion
    }

    Binding {
        target: root
        property: "phase"
        value: 0.5
        when: Appearance.reduceMotion
    }
}
