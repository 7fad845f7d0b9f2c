// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// The shared body of the square symbol-button styles. `look` is "primary" (the
// fixed 42-point accent square), "neutral" (glass) or "destructive"
// (red-tinted glass). The symbol is `icon.name`; it keeps the caller's font.
T.Button {
    id: control

    property string look: "neutral"
    // Side length of the glass looks; the primary look is always 42.
    property real size: 34

    readonly property bool primary: look === "primary"
    readonly property real side: primary ? 42 : size
    readonly property real surfaceRadius: primary ? 13
                                        : look === "destructive" ? Math.max(size * 0.31, 10)
                                        : Math.max(size * 0.32, 10)
    property color foreground: primary ? QuillmarshPalette.onAccent : look === "destructive" ? QuillmarshPalette.danger : QuillmarshPalette.inkSecondary
    readonly property real pressedScale: 0.96
    readonly property real disabledOpacity: 0.42

    padding: 0
    implicitWidth: side
    implicitHeight: side
    Layout.preferredWidth: side
    Layout.preferredHeight: side
    Layout.maximumWidth: side
    Layout.maximumHeight: side
    // The label never grows the square; a larger one is cut at its edge.
    clip: primary

    scale: down ? pressedScale : 1
    opacity: enabled ? 1 : disabledOpacity
    Behavior on scale {
        enabled: !Appearance.reduceMotion
        NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
    }

    contentItem: SymbolImage {
        objectName: "labelSymbol"
        systemName: control.icon.name
        size: control.font.pixelSize
        color: control.foreground
    }

    background: Item {
        implicitWidth: control.side
        implicitHeight: control.side

        Rectangle {
            objectName: "goldPlate"
            anchors.fill: parent
            visible: control.primary
            radius: control.surfaceRadius
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, Appearance.dark ? 0.92 : 0.96)
            border.width: 0.75
            border.color: Qt.rgba(1, 1, 1, Appearance.dark ? 0.22 : 0.34)
        }
        QuillmarshFunctionalGlassModifier {
            objectName: "glass"
            anchors.fill: parent
            visible: !control.primary
            cornerRadius: control.surfaceRadius
            tint: control.look === "destructive" ? Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.12)
                                                 : "transparent"
            interactive: control.enabled
            active: control.enabled && (control.hovered || control.down)
        }
    }

    QuillmarshFocusRing {
        cornerRadius: control.surfaceRadius
        // The primary square clips its children: its ring lies just inside the edge.
        gap: control.clip ? -2 : 3
        border.color: control.clip ? QuillmarshPalette.onAccent : QuillmarshPalette.accent
        shown: control.visualFocus
    }
}
