// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui

// A plain button of the Ask card: a symbol and a label in one row on a glass
// surface (or bare, with `glass` off), with its keyboard-focus ring and an
// optional tooltip. `fillsWidth` stretches the row so the label sits at the
// leading edge with the space after it.
Basic.AbstractButton {
    id: button

    property string symbol: ""
    property real symbolSize: 10
    property color symbolColor: foreground
    property string label: ""
    property color foreground: QuillmarshPalette.inkSecondary
    property color labelColor: foreground
    property real labelSize: 11
    property bool strong: false
    property bool glass: true
    property color tint: "transparent"
    property real cornerRadius: 10
    property real sidePadding: 9
    property real endPadding: 6
    property real gap: 5
    property bool fillsWidth: false
    property string toolTip: ""

    implicitWidth: row.implicitWidth + 2 * sidePadding
    implicitHeight: row.implicitHeight + 2 * endPadding
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: toolTip !== "" ? toolTip : label
    ToolTip.text: toolTip
    ToolTip.visible: toolTip !== "" && hovered

    background: Item {
        QuillmarshFunctionalGlassModifier {
            anchors.fill: parent
            visible: button.glass
            cornerRadius: button.cornerRadius
            tint: button.tint
            interactive: true
            active: button.hovered || button.pressed
        }
        QuillmarshFocusRing { shown: button.visualFocus; cornerRadius: button.cornerRadius }
    }
    contentItem: Item {
        RowLayout {
            id: row
            x: button.sidePadding
            width: button.fillsWidth ? button.width - 2 * button.sidePadding : implicitWidth
            anchors.verticalCenter: parent.verticalCenter
            spacing: button.gap
            SymbolImage {
                visible: button.symbol !== ""
                systemName: button.symbol
                size: button.symbolSize
                color: button.symbolColor
            }
            Text {
                Layout.fillWidth: button.fillsWidth
                text: button.label
                color: button.labelColor
                font.pixelSize: button.labelSize
                font.weight: button.strong ? Font.DemiBold : Font.Normal
                elide: Text.ElideRight
            }
        }
    }
}
