// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// One option of a role picker: the selection mark, the title with its badge
// and the detail. A dimmed option cannot be chosen.
T.AbstractButton {
    id: row

    property string title
    property string detail
    property string badge
    property bool hasBadge: false
    property bool selected: false
    property bool dimmed: false
    property string selectedText
    property string notSelectedText

    enabled: !dimmed
    hoverEnabled: true
    implicitWidth: content.implicitWidth + 16
    implicitHeight: content.implicitHeight + 16
    Accessible.role: Accessible.RadioButton
    Accessible.name: title
    Accessible.description: selected ? selectedText : notSelectedText
    Accessible.checkable: true
    Accessible.checked: selected

    background: Rectangle {
        radius: 10
        color: row.hovered && row.enabled ? QuillmarshPalette.surfaceHigh : "transparent"
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10

        SymbolImage {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            systemName: row.selected ? "largecircle.fill.circle" : "circle"
            color: row.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
            opacity: row.selected ? 1 : 0.5
            size: 14
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 6
                // Wraps rather than elides: a long title (Russian, Spanish,
                // or the Auto row naming a smaller model) is read whole.
                // The unwrapped width caps the title (so the badge sits right
                // after it) without depending on the wrapped text's own size,
                // which the layout would chase.
                TextMetrics {
                    id: titleMetrics
                    font: titleText.font
                    text: row.title
                }
                Text {
                    id: titleText
                    objectName: "optionTitle"
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(titleMetrics.advanceWidth) + 1
                    text: row.title
                    wrapMode: Text.WordWrap
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: row.dimmed ? QuillmarshPalette.inkSecondary : QuillmarshPalette.ink
                    opacity: row.dimmed ? 0.55 : 1
                }
                Rectangle {
                    visible: row.hasBadge
                    radius: height / 2
                    implicitWidth: badgeText.implicitWidth + 10
                    implicitHeight: badgeText.implicitHeight + 4
                    color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.14)
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: row.badge.toUpperCase()
                        font.pixelSize: 9
                        font.bold: true
                        color: QuillmarshPalette.accent
                    }
                }
                Item { Layout.fillWidth: true }
            }
            Text {
                Layout.fillWidth: true
                text: row.detail
                wrapMode: Text.WordWrap
                font.pixelSize: 13
                color: QuillmarshPalette.inkTertiary
            }
        }
    }

    // On the row's own edge: the list around the rows may clip.
    QuillmarshFocusRing {
        cornerRadius: 10
        gap: 0
        shown: row.visualFocus
    }
}
