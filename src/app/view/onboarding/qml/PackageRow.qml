// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Onboarding

// One part of the package: what it is for, which model fills it, and whether
// it is here, how much it downloads, left out, or does not fit this computer.
// The optional parts carry a switch that leaves them out.
QuillmarshContentSurfaceModifier {
    id: row

    required property PackageContentsModel contents
    required property int index
    required property string title
    required property string detail
    required property string symbol
    required property string modelLine
    required property string problem
    required property string statusKind
    required property string statusText
    required property bool hasSwitch
    required property bool included
    required property string switchCaption
    required property string switchHelp

    readonly property color symbolColor: problem !== "" ? QuillmarshPalette.danger : QuillmarshPalette.accent

    cornerRadius: 16
    padding: 12

    contentItem: RowLayout {
        spacing: 12
        QuillmarshFunctionalGlassModifier {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 36
            implicitHeight: 36
            cornerRadius: 12
            tint: Qt.rgba(row.symbolColor.r, row.symbolColor.g, row.symbolColor.b, 0.08)
            SymbolImage {
                anchors.centerIn: parent
                systemName: row.symbol
                size: 14
                color: row.symbolColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                text: row.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: row.included ? QuillmarshPalette.ink : QuillmarshPalette.inkTertiary
            }
            Text {
                Layout.fillWidth: true
                visible: row.detail !== ""
                text: row.detail
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.inkTertiary
            }
            Text {
                Layout.fillWidth: true
                text: row.modelLine
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                Layout.fillWidth: true
                visible: row.problem !== ""
                text: row.problem
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.danger
            }
        }
        ColumnLayout {
            Layout.alignment: Qt.AlignTop | Qt.AlignRight
            spacing: 6
            RowLayout {
                Layout.alignment: Qt.AlignRight
                visible: row.hasSwitch
                spacing: 7
                Text {
                    text: row.switchCaption
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: row.included ? QuillmarshPalette.success : QuillmarshPalette.inkTertiary
                }
                Basic.Switch {
                    palette.dark: QuillmarshPalette.accent
                    palette.midlight: QuillmarshPalette.hairline
                    enabled: row.contents.switchesEnabled
                    checked: row.included
                    onToggled: row.contents.setIncluded(row.index, checked)
                    Basic.ToolTip.text: row.switchHelp
                    Basic.ToolTip.visible: hovered
                    Accessible.name: row.title
                    Accessible.description: row.switchCaption
                }
            }
            Text {
                Layout.alignment: Qt.AlignRight
                text: row.statusText
                font.pixelSize: 11
                color: row.statusKind === "problem" ? QuillmarshPalette.danger
                     : row.statusKind === "installed" ? QuillmarshPalette.success
                     : row.statusKind === "skipped" ? QuillmarshPalette.inkTertiary
                     : QuillmarshPalette.inkSecondary
            }
        }
    }
}
