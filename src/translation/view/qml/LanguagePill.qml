// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Translation
import Quillmarsh.Ui

// A language menu's label and its menu: the title and a chevron on a glass
// pill; pressing it lists "Auto-detect" (when offered) and the fifteen
// languages, the chosen one with the check mark. Names are shown as they are.
Basic.AbstractButton {
    id: pill

    required property string title
    required property TranslationLanguageListModel languages
    property bool offersAuto: false
    property bool autoSelected: false
    property string toolTip: ""
    signal chosen(string code)

    implicitWidth: row.implicitWidth + 22
    implicitHeight: row.implicitHeight + 12
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.5
    Accessible.name: title
    ToolTip.text: toolTip
    ToolTip.visible: toolTip !== "" && hovered
    onClicked: menu.open()

    background: QuillmarshFunctionalGlassModifier {
        cornerRadius: 10
        interactive: true
        QuillmarshFocusRing { shown: pill.visualFocus; cornerRadius: 10 }
    }
    contentItem: Item {
        RowLayout {
            id: row
            anchors.centerIn: parent
            spacing: 5
            Text {
                text: pill.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            SymbolImage { systemName: "chevron.down"; size: 7; color: QuillmarshPalette.inkSecondary }
        }
    }

    QuillmarshMenu {
        id: menu
        y: pill.height
        QuillmarshMenuItem {
            visible: pill.offersAuto
            text: qsTr("Auto-detect")
            checked: pill.autoSelected
            onTriggered: pill.chosen("auto")
        }
        Instantiator {
            model: pill.languages
            delegate: QuillmarshMenuItem {
                required property string code
                required property string menuLabel
                required property bool selected
                text: menuLabel
                checked: selected && !pill.autoSelected
                onTriggered: pill.chosen(code)
            }
            onObjectAdded: (index, object) => menu.insertItem(index + 1, object)
            onObjectRemoved: (index, object) => menu.removeItem(object)
        }
    }
}
