// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// A checkbox: a rounded box outlined in the tertiary ink that fills with the
// accent and a check mark when on, its label beside it (and `detail`, a
// smaller second line, under the label when given), and the kit's focus ring
// while the keyboard has brought focus to it. The style's own box took the
// desktop's colours, which vanish on the dark theme. Long labels wrap.
T.CheckBox {
    id: box

    property int fontSize: 13
    property string detail

    padding: 4
    spacing: 8
    implicitWidth: Math.max(implicitContentWidth, implicitIndicatorWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding
    Accessible.name: text

    indicator: Rectangle {
        objectName: "checkBoxIndicator"
        x: box.leftPadding
        // Beside the label's first line, or in the middle of a label alone.
        y: box.detail === "" ? box.topPadding + (box.availableHeight - height) / 2
                             : box.topPadding + Math.max(0, (label.lineHeightOfFirst - height) / 2)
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
            anchors.fill: parent
            cornerRadius: 4
            shown: box.visualFocus
        }
    }
    contentItem: ColumnLayout {
        spacing: 2
        Text {
            id: label
            objectName: "checkBoxLabel"
            readonly property real lineHeightOfFirst: fontMetrics.height
            Layout.fillWidth: true
            Layout.leftMargin: box.indicator.width + box.spacing
            visible: text !== ""
            text: box.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: box.fontSize
            font.weight: box.detail === "" ? Font.Normal : Font.Medium
            color: QuillmarshPalette.ink
            FontMetrics {
                id: fontMetrics
                font: label.font
            }
        }
        Text {
            objectName: "checkBoxDetail"
            Layout.fillWidth: true
            Layout.leftMargin: box.indicator.width + box.spacing
            visible: box.detail !== ""
            text: box.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: box.fontSize - 2
            color: QuillmarshPalette.inkTertiary
        }
    }
}
