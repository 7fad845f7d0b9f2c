// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Ui

// One option of the regional packs' card: a selection mark, the title line
// with its badge, and the detail. A dimmed option cannot be chosen.
T.AbstractButton {
    id: row

    required property string value
    required property string title
    required property string detail
    required property string badge
    required property bool selected
    required property bool dimmed
    required property string accessibleValue

    signal chosen(string value)

    enabled: !dimmed
    padding: 8
    implicitWidth: content.implicitWidth + leftPadding + rightPadding
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    onClicked: row.chosen(row.value)

    Accessible.role: Accessible.RadioButton
    Accessible.name: row.title
    Accessible.description: row.accessibleValue
    Accessible.checked: row.selected

    contentItem: RowLayout {
        id: content
        spacing: 10

        SymbolImage {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            systemName: row.selected ? "largecircle.fill.circle" : "circle"
            color: row.selected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
            opacity: row.selected ? 1 : 0.5
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: row.title
                    elide: Text.ElideRight
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: row.dimmed ? QuillmarshPalette.inkSecondary : QuillmarshPalette.ink
                    opacity: row.dimmed ? 0.55 : 1
                }
                Rectangle {
                    visible: row.badge.length > 0
                    implicitWidth: badgeText.implicitWidth + 10
                    implicitHeight: badgeText.implicitHeight + 4
                    radius: height / 2
                    color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.14)
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: row.badge.toUpperCase()
                        font.pixelSize: 9
                        font.weight: Font.Bold
                        color: QuillmarshPalette.accent
                    }
                }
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
