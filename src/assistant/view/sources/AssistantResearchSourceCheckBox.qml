// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// A research source's checkbox in the sources sheet: a rounded box that fills
// with the accent and a check mark when on, beside the source's title (at most
// two lines) and its author (one line, when it has one), with the kit's focus
// ring while the keyboard has brought focus to it.
T.CheckBox {
    id: box

    // The source's author, empty when it has none (a model role of the row).
    required property string author

    padding: 2
    spacing: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.46
    Accessible.name: text

    indicator: Rectangle {
        x: box.leftPadding
        y: box.topPadding + 1
        implicitWidth: 16
        implicitHeight: 16
        radius: 4
        color: box.checked ? QuillmarshPalette.accent : "transparent"
        border.width: 1
        border.color: box.checked ? QuillmarshPalette.accent : QuillmarshPalette.inkTertiary
        SymbolImage {
            anchors.centerIn: parent
            visible: box.checked
            systemName: "checkmark"
            size: 12
            color: QuillmarshPalette.onAccent
        }
        QuillmarshFocusRing {
            cornerRadius: 4
            shown: box.visualFocus
        }
    }
    contentItem: Column {
        leftPadding: box.indicator.width + box.spacing
        spacing: 3
        Text {
            objectName: "sourceTitle"
            width: box.availableWidth - box.indicator.width - box.spacing
            text: box.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 13
            color: QuillmarshPalette.ink
        }
        Text {
            objectName: "sourceAuthor"
            width: box.availableWidth - box.indicator.width - box.spacing
            visible: box.author !== ""
            text: box.author
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
    }
}
