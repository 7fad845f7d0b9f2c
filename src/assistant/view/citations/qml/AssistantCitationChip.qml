// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui

// One citation chip: the source state's symbol in its tone, the chip text and
// a chevron, on a capsule of glass tinted with the tone. Clicking it opens the
// citation's inspector.
Basic.AbstractButton {
    id: chip

    required property string label
    required property string symbol
    required property bool warns
    required property string accessibleName

    readonly property color tone: warns ? QuillmarshPalette.gold : QuillmarshPalette.accent

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 12
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: accessibleName

    background: QuillmarshFunctionalGlassModifier {
        cornerRadius: 999
        interactive: true
        active: chip.hovered || chip.pressed
        tint: Qt.rgba(chip.tone.r, chip.tone.g, chip.tone.b, 0.06)
        QuillmarshFocusRing { shown: chip.visualFocus; cornerRadius: height / 2 }
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 6
            SymbolImage {
                objectName: "chipSymbol"
                systemName: chip.symbol
                size: 11
                color: chip.tone
            }
            Text {
                textFormat: Text.PlainText
                objectName: "chipLabel"
                text: chip.label
                font.pixelSize: 12
                elide: Text.ElideMiddle
                maximumLineCount: 1
                Layout.maximumWidth: 320
                color: QuillmarshPalette.inkSecondary
            }
            SymbolImage {
                systemName: "chevron.right"
                size: 8
                font.bold: true
                color: QuillmarshPalette.inkFaint
            }
        }
    }
}
