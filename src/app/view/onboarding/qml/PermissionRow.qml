// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// One permission: granted or not, what it is for, and "Granted" or the button
// that opens the desktop's settings. Where no page can be opened, a hint says
// what to turn on instead.
QuillmarshContentSurfaceModifier {
    id: row

    property string title
    property string detail
    property string hint
    property bool granted
    property bool showsButton
    property string grantedTitle
    property string buttonTitle
    signal openRequested()

    cornerRadius: 16
    padding: 16

    contentItem: RowLayout {
        spacing: 10
        SymbolImage {
            Layout.alignment: Qt.AlignTop
            systemName: row.granted ? "checkmark.circle.fill" : "circle"
            size: 15
            color: row.granted ? QuillmarshPalette.success
                               : Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                         QuillmarshPalette.inkSecondary.b, 0.7)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                text: row.title
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            Text {
                Layout.fillWidth: true
                text: row.detail
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                Layout.fillWidth: true
                visible: row.hint !== ""
                text: row.hint
                font.pixelSize: 11
                wrapMode: Text.WordWrap
                color: QuillmarshPalette.ink
            }
        }
        Text {
            visible: row.granted
            text: row.grantedTitle
            font.pixelSize: 11
            color: QuillmarshPalette.success
        }
        LiquidGoldButtonStyle {
            visible: !row.granted && row.showsButton
            text: row.buttonTitle
            onClicked: row.openRequested()
        }
    }
}
