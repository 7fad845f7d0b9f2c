// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// The glass surface behind controls and bars. With reduce transparency it is an
// opaque surfaceHigh panel with a hairline border; otherwise a translucent
// panel (a layered fill, a soft top sheen, the optional tint and a hairline
// border) standing in for the system glass. When interactive it brightens while
// the pointer is over it. Its content is not clipped; the whole rounded
// rectangle is its hit area. Callers pad their content before the surface.
T.Pane {
    id: control

    property real cornerRadius: 0
    property color tint: "transparent"
    property bool interactive: false
    // True while the pointer is over or pressing the surface; a button that
    // draws on the glass binds it to its own hover and press state.
    property bool active: interactive && hovered

    readonly property bool opaque: Appearance.reduceTransparency

    padding: 0
    hoverEnabled: interactive
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, contentHeight + topPadding + bottomPadding)

    background: Item {
        Rectangle {
            objectName: "glassFill"
            anchors.fill: parent
            radius: control.cornerRadius
            color: control.opaque ? QuillmarshPalette.surfaceHigh
                                  : Appearance.dark ? Qt.rgba(QuillmarshPalette.surfaceHigh.r, QuillmarshPalette.surfaceHigh.g, QuillmarshPalette.surfaceHigh.b, 0.56)
                                                    : Qt.rgba(1, 1, 1, 0.58)
        }
        Rectangle {
            objectName: "glassSheen"
            anchors.fill: parent
            radius: control.cornerRadius
            visible: !control.opaque
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, Appearance.dark ? 0.07 : 0.40) }
                GradientStop { position: 0.6; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
        Rectangle {
            objectName: "glassTint"
            anchors.fill: parent
            radius: control.cornerRadius
            visible: !control.opaque
            color: control.tint
        }
        Rectangle {
            objectName: "glassHighlight"
            anchors.fill: parent
            radius: control.cornerRadius
            visible: !control.opaque && control.interactive && control.active
            color: Qt.rgba(1, 1, 1, Appearance.dark ? 0.06 : 0.22)
        }
    }

    // Drawn over the content, inside the shape's edge.
    readonly property Item edge: Rectangle {
        objectName: "glassBorder"
        parent: control
        z: 1
        anchors.fill: parent
        radius: control.cornerRadius
        color: "transparent"
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }
}
