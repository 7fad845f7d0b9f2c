// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// One row of the sidebar's navigation list: a plain button whose label draws
// everything: the selection bar, the section's symbol and title, and at the
// trailing edge the attention mark, the running count or the active dot.
// Pressing it asks the sidebar to select the section. The row's accessibility
// value ("Selected", "Needs attention", "Active") goes in the description,
// ahead of the section's subtitle, since QML items have no accessible value.
T.AbstractButton {
    id: row

    required property string title
    required property string hint
    required property string symbol
    required property bool isSelected
    required property int activityCount
    required property string mark
    required property string accessibilityValue
    required property string attentionLabel
    required property string activeLabel

    readonly property color accentFill: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                QuillmarshPalette.accent.b, Appearance.dark ? 0.14 : 0.18)

    implicitHeight: Math.max(42, implicitContentHeight + topPadding + bottomPadding)
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    leftPadding: 7
    rightPadding: 10
    hoverEnabled: true

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: [accessibilityValue, hint].filter(text => text !== "").join(". ")
    Accessible.selectable: true
    Accessible.selected: isSelected

    background: Rectangle {
        radius: 13
        color: row.isSelected ? row.accentFill : "transparent"
        border.width: 1
        border.color: row.isSelected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                               QuillmarshPalette.accent.b, 0.34)
                                     : "transparent"
    }

    contentItem: RowLayout {
        spacing: 10

        Rectangle {
            objectName: "selectionBar"
            Layout.preferredWidth: 3
            Layout.preferredHeight: 22
            radius: 2
            color: row.isSelected ? QuillmarshPalette.accent : "transparent"
        }
        SymbolImage {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            systemName: row.symbol
            size: 15
            font.weight: Font.DemiBold
            color: row.isSelected ? QuillmarshPalette.accent : QuillmarshPalette.inkSecondary
        }
        Text {
            objectName: "rowTitle"
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: 14 // the design's 13.5, rounded: pixel sizes are whole
            font.weight: row.isSelected ? Font.DemiBold : Font.Medium
            color: row.isSelected ? QuillmarshPalette.ink : QuillmarshPalette.inkSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
        Item {
            Layout.minimumWidth: 4
            Layout.preferredWidth: 4
        }
        Loader {
            objectName: "rowMark"
            active: row.mark !== ""
            sourceComponent: row.mark === "attention" ? attentionMark
                           : row.mark === "count" ? countMark
                           : activeDot
        }
    }

    Component {
        id: attentionMark
        Rectangle {
            objectName: "attentionMark"
            implicitWidth: 18
            implicitHeight: 18
            radius: height / 2
            color: Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.14)
            Accessible.role: Accessible.Indicator
            Accessible.name: row.attentionLabel
            SymbolImage {
                anchors.centerIn: parent
                systemName: "exclamationmark"
                size: 10
                font.weight: Font.Black
                color: QuillmarshPalette.danger
            }
        }
    }

    Component {
        id: countMark
        Rectangle {
            objectName: "countMark"
            implicitWidth: Math.max(18, count.implicitWidth + 12)
            implicitHeight: 18
            radius: height / 2
            color: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.13)
            Text {
                id: count
                anchors.centerIn: parent
                text: row.activityCount
                font.pixelSize: 11
                font.weight: Font.Bold
                color: QuillmarshPalette.accent
            }
        }
    }

    Component {
        id: activeDot
        SidebarActiveDot {
            objectName: "activeDot"
            label: row.activeLabel
        }
    }

    // The list clips its rows: the ring lies on the row's own edge.
    QuillmarshFocusRing {
        cornerRadius: 13
        gap: 0
        shown: row.visualFocus
    }
}
