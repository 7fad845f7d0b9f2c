// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Settings
import Quillmarsh.Ui

// A settings menu: a compact button naming the current choice that opens the
// list of choices, the current one checked. Escape closes the menu.
QuillmarshCompactGhostButtonStyle {
    id: button

    // The looked-up labels, in order.
    required property list<string> choices
    property int currentIndex: 0
    signal chosen(int index)

    text: currentIndex >= 0 && currentIndex < choices.length ? choices[currentIndex] : ""
    icon.name: "chevron.down"
    onClicked: menu.open()

    QuillmarshMenu {
        id: menu
        y: button.height

        Repeater {
            model: button.choices
            delegate: QuillmarshMenuItem {
                id: item
                required property int index
                required property string modelData
                text: modelData
                checked: index === button.currentIndex
                onTriggered: button.chosen(index)

                // Where a named menu's entries sit in the window, for scripts that drive it.
                Timer {
                    interval: 300
                    repeat: true
                    running: item.visible && button.objectName !== ""
                    onTriggered: SettingsPlacements.note(button.objectName + " item " + item.index,
                                                         item.mapToItem(null, 0, 0, item.width, item.height))
                }
            }
        }
    }
}
