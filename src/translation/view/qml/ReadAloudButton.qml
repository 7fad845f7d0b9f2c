// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui

// A read-aloud button: its title with a speaker, or "Stop" while anything is
// being read aloud, in the danger colour then.
Basic.AbstractButton {
    id: button

    property bool speaking: false
    property string title

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 12
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.name: label.text
    ToolTip.text: qsTr("Read this text aloud")
    ToolTip.visible: hovered

    background: QuillmarshFunctionalGlassModifier {
        cornerRadius: 10
        interactive: true
        tint: button.speaking ? Qt.rgba(QuillmarshPalette.danger.r, QuillmarshPalette.danger.g, QuillmarshPalette.danger.b, 0.08)
                              : "transparent"
        QuillmarshFocusRing { shown: button.visualFocus; cornerRadius: 10 }
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 5
            SymbolImage {
                systemName: button.speaking ? "stop.fill" : "speaker.wave.2.fill"
                size: 11
                color: label.color
            }
            Text {
                id: label
                text: button.speaking ? qsTr("Stop") : button.title
                font.pixelSize: 11
                color: button.speaking ? QuillmarshPalette.danger : QuillmarshPalette.accent
            }
        }
    }
}
