// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// The shared body of the text-button styles. `look` picks one of the four
// styles' constants: "gold" (filled accent plate), "ghost" (glass with a
// hairline border), "compactGhost" (the smaller ghost) and "destructive"
// (red-tinted glass). Each public style fixes its look; the action style
// chooses one. A caller's own `font` or `foreground` overrides the style's.
T.Button {
    id: control

    property string look: "ghost"
    property int role: ButtonRole.None
    // The popup this button sits in presses it on Return (`QuillmarshPopupKeys`).
    property bool isDefaultAction: false
    // The label colour of the compact ghost look for every role but destructive.
    property color tint: QuillmarshPalette.ink
    // A button whose layout may hold it narrower than its label (a maximum
    // width for a title of any length) cuts the label within its own edges
    // instead of drawing it over its neighbours.
    property bool elidesLabel: false

    readonly property bool destructive: role === ButtonRole.Destructive
    readonly property bool gold: look === "gold"
    readonly property bool compact: look === "compactGhost"

    property color foreground: gold ? QuillmarshPalette.onAccent
                                    : look === "destructive" || destructive ? QuillmarshPalette.danger
                                    : compact ? tint : QuillmarshPalette.ink
    readonly property real surfaceRadius: compact ? 10 : 12
    readonly property real minimumHeight: compact ? 30 : 40
    readonly property real pressedScale: 0.97
    // How much darker the whole button draws while pressed.
    readonly property real pressedDarkening: gold ? 0.07 : look === "destructive" ? 0 : 0.04
    readonly property real disabledOpacity: 0.46

    font.pixelSize: compact ? 12 : 13
    font.weight: gold ? Font.DemiBold : Font.Medium
    leftPadding: compact ? 10 : 15
    rightPadding: compact ? 10 : 15
    topPadding: compact ? 6 : 9
    bottomPadding: compact ? 6 : 9
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(minimumHeight, implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    scale: down ? pressedScale : 1
    opacity: enabled ? 1 : disabledOpacity
    // Only the press animates, never the enabled state.
    Behavior on scale {
        enabled: !Appearance.reduceMotion
        NumberAnimation { duration: 250; easing.type: Easing.OutCubic }
    }

    contentItem: Item {
        id: content
        // A label that may be cut counts at its natural width, not the width
        // it was cut to.
        implicitWidth: control.elidesLabel ? (symbol.visible ? symbol.width + labelRow.spacing : 0) + label.implicitWidth
                                           : labelRow.implicitWidth
        implicitHeight: labelRow.implicitHeight

        Row {
            id: labelRow
            anchors.centerIn: parent
            spacing: 6

            SymbolImage {
                id: symbol
                objectName: "labelSymbol"
                anchors.verticalCenter: parent.verticalCenter
                visible: systemName !== ""
                systemName: control.icon.name
                size: control.font.pixelSize
                color: control.foreground
            }
            Text {
                id: label
                objectName: "label"
                anchors.verticalCenter: parent.verticalCenter
                width: control.elidesLabel
                       ? Math.max(0, Math.min(implicitWidth, content.width - (symbol.visible ? symbol.width + labelRow.spacing : 0)))
                       : implicitWidth
                elide: control.elidesLabel ? Text.ElideRight : Text.ElideNone
                visible: text !== ""
                text: control.text
                // A label is shown as written: a name that looks like markup
                // (an imported research title, say) never loads an image.
                textFormat: Text.PlainText
                font: control.font
                color: control.foreground
            }
        }
    }

    background: Item {
        implicitHeight: control.minimumHeight

        Rectangle {
            objectName: "goldPlate"
            anchors.fill: parent
            visible: control.gold
            radius: control.surfaceRadius
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, Appearance.dark ? 0.92 : 0.96)
        }
        QuillmarshFunctionalGlassModifier {
            objectName: "glass"
            anchors.fill: parent
            visible: !control.gold
            cornerRadius: control.surfaceRadius
            tint: control.look === "destructive" ? Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.10)
                                                 : "transparent"
            interactive: control.enabled
            active: control.enabled && (control.hovered || control.down)
        }
        Rectangle {
            objectName: "styleBorder"
            anchors.fill: parent
            visible: control.look !== "destructive"
            radius: control.surfaceRadius
            color: "transparent"
            border.width: 0.75
            border.color: control.gold ? Qt.rgba(1, 1, 1, Appearance.dark ? 0.22 : 0.34) : QuillmarshPalette.hairline
        }
    }

    QuillmarshFocusRing {
        cornerRadius: control.surfaceRadius
        shown: control.visualFocus
    }

    // The press darkening, over label and surface alike.
    Rectangle {
        objectName: "pressShade"
        z: 1
        anchors.fill: parent
        radius: control.surfaceRadius
        color: "black"
        opacity: control.down ? control.pressedDarkening : 0
        visible: opacity > 0
    }
}
