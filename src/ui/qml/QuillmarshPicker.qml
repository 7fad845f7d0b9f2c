// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import Quillmarsh.Ui

// A picker (a drop-down list of choices) drawn wholly in the kit's palette: the
// box, its open state and every row of its list, the current and the
// highlighted one included. The style's own colours come from the desktop's
// palette, which put dark text on a dark row (or light on light) whatever the
// theme. Rows show `textRole` of the model, as the style's picker does.
Basic.ComboBox {
    id: picker

    // The row under the pointer or the keyboard: the accent over the list.
    readonly property color rowHighlight: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                  QuillmarshPalette.accent.b, 0.22)

    property int fontSize: 13

    font.pixelSize: fontSize

    contentItem: Text {
        leftPadding: 12
        rightPadding: picker.indicator.width + 8
        text: picker.displayText
        font.pixelSize: picker.fontSize
        color: QuillmarshPalette.ink
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: SymbolImage {
        x: picker.width - width - 10
        y: (picker.height - height) / 2
        systemName: "chevron.up.chevron.down"
        size: 12
        color: QuillmarshPalette.inkSecondary
    }

    background: Rectangle {
        implicitWidth: 140
        implicitHeight: 36
        radius: 8
        color: picker.down ? Qt.tint(QuillmarshPalette.surfaceRaised, picker.rowHighlight) : QuillmarshPalette.surfaceRaised
        border.width: 1
        border.color: QuillmarshPalette.hairline
        // Keyboard focus shows as the kit's ring, as on every other control.
        QuillmarshFocusRing {
            cornerRadius: 8
            shown: picker.visualFocus
        }
    }

    delegate: Basic.ItemDelegate {
        id: row
        required property int index
        width: ListView.view.width
        text: picker.textAt(index)
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: row.text
            font.pixelSize: picker.fontSize
            font.weight: picker.currentIndex === row.index ? Font.DemiBold : Font.Normal
            color: QuillmarshPalette.ink
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            color: row.highlighted || row.down ? picker.rowHighlight : "transparent"
        }
    }

    popup: Basic.Popup {
        y: picker.height + 4
        width: picker.width
        implicitHeight: contentItem.implicitHeight + 8
        padding: 4
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.delegateModel
            currentIndex: picker.highlightedIndex
        }
        background: Rectangle {
            radius: 8
            color: QuillmarshPalette.surface
            border.width: 1
            border.color: QuillmarshPalette.hairline
        }
    }
}
