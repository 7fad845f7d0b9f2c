// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui

// A preset or style chip: its symbol over its title, tinted and bordered
// while selected. `indicatorOnly` makes it the Custom indicator, which only
// lights up and cannot be pressed.
Basic.AbstractButton {
    id: chip

    property string title
    property string symbol
    property bool selected: false
    property bool indicatorOnly: false

    implicitHeight: Math.max(54, column.implicitHeight + 20)
    // Chips in a row share its width equally whatever their titles.
    implicitWidth: 60
    enabled: !indicatorOnly
    focusPolicy: indicatorOnly ? Qt.NoFocus : Qt.StrongFocus
    hoverEnabled: !indicatorOnly
    Accessible.name: title
    Accessible.checked: selected

    background: Item {
        QuillmarshFunctionalGlassModifier {
            anchors.fill: parent
            cornerRadius: 12
            interactive: !chip.indicatorOnly
            tint: chip.selected && !chip.indicatorOnly
                  ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.14)
                  : "transparent"
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: "transparent"
            border.width: 0.75
            border.color: chip.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.38)
                                        : "transparent"
        }
        QuillmarshFocusRing { anchors.fill: parent; shown: chip.visualFocus; cornerRadius: 12 }
    }
    contentItem: Item {
        ColumnLayout {
            id: column
            anchors.centerIn: parent
            spacing: 4
            SymbolImage {
                Layout.alignment: Qt.AlignHCenter
                systemName: chip.symbol
                size: 14
                color: chip.selected ? QuillmarshPalette.accent
                                     : chip.indicatorOnly ? QuillmarshPalette.inkTertiary : QuillmarshPalette.inkSecondary
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: chip.title
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: chip.indicatorOnly && !chip.selected ? QuillmarshPalette.inkSecondary : QuillmarshPalette.ink
            }
        }
    }
}
