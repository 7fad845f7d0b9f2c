// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Dictation

// The round indicator at the caret: a microphone when idle, five bars that
// follow the voice while listening, a turning ring while transcribing.
Item {
    id: root

    required property CursorHUDModel model

    // The animation phase, 0…1 every 1.2 s; still at a quarter with reduce motion.
    property real phase: Appearance.reduceMotion ? 0.25 : 0
    readonly property color tint: {
        if (model.listening)
            return Appearance.dark ? Qt.rgba(224 / 255, 114 / 255, 110 / 255, 1) : Qt.rgba(178 / 255, 58 / 255, 50 / 255, 1)
        if (model.transcribing || model.state === 0) // transcribing, or a permission is needed
            return Appearance.dark ? Qt.rgba(217 / 255, 179 / 255, 107 / 255, 1) : Qt.rgba(168 / 255, 123 / 255, 36 / 255, 1)
        return Appearance.dark ? Qt.rgba(146 / 255, 157 / 255, 173 / 255, 1) : Qt.rgba(96 / 255, 106 / 255, 130 / 255, 1)
    }

    width: 36
    height: 36
    Accessible.role: Accessible.Indicator
    Accessible.name: model.accessibleName

    NumberAnimation on phase {
        running: !Appearance.reduceMotion
        from: 0
        to: 1
        duration: 1200
        loops: Animation.Infinite
    }

    // The soft shadow under the disc.
    Rectangle {
        x: 2
        y: 4
        width: 32
        height: 32
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.35)
        opacity: 0.5
    }

    Rectangle {
        id: disc
        x: 2
        y: 2
        width: 32
        height: 32
        radius: 16
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.alpha(root.tint, 0.95) }
            GradientStop { position: 1.0; color: Qt.alpha(root.tint, 0.78) }
        }
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.4)

        // Grows with the voice while listening.
        Rectangle {
            anchors.fill: parent
            visible: root.model.listening
            radius: width / 2
            color: "transparent"
            border.width: 1.2
            border.color: Qt.rgba(1, 1, 1, 0.5)
            opacity: 0.55
            scale: root.model.ringScale
            Behavior on scale {
                enabled: !Appearance.reduceMotion
                NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
            }
        }

        Row {
            objectName: "bars"
            anchors.centerIn: parent
            visible: root.model.listening
            width: 18
            height: 14
            spacing: 3
            Repeater {
                model: [0.5, 0.8, 1.0, 0.7, 0.45]
                Rectangle {
                    required property real modelData
                    required property int index
                    anchors.verticalCenter: parent.verticalCenter
                    width: (18 - 12) / 5
                    height: 14 * modelData * root.model.loudness
                            * (0.75 + 0.25 * Math.sin(index + 2 * Math.PI * root.phase))
                    radius: width / 2
                    color: "white"
                }
            }
        }

        // Trimmed to 72 % of the circle, one turn per cycle.
        Canvas {
            objectName: "spinner"
            anchors.centerIn: parent
            visible: root.model.transcribing
            width: 16
            height: 16
            rotation: root.phase * 360
            onPaint: {
                const context = getContext("2d")
                context.reset()
                context.strokeStyle = "white"
                context.lineWidth = 2
                context.lineCap = "round"
                context.beginPath()
                context.arc(8, 8, 7, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * 0.72)
                context.stroke()
            }
        }

        SymbolImage {
            anchors.centerIn: parent
            visible: !root.model.listening && !root.model.transcribing
            systemName: "mic"
            size: 13
            font.weight: Font.DemiBold
            color: "white"
        }
    }
}
