// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The pull-down list of a sidebar footer menu: one item per choice, in order,
// the current one with a checkmark. Choosing an item reports its value.
QuillmarshMenu {
    id: menu

    required property MenuChoicesModel choices
    signal chosen(string value)

    background.implicitWidth: 180

    Repeater {
        model: menu.choices
        delegate: QuillmarshMenuItem {
            id: item

            required property string value
            required property string title
            required property bool isCurrent

            objectName: "choice-" + value
            text: title
            checked: isCurrent
            Accessible.checkable: true
            onTriggered: menu.chosen(value)
        }
    }
}
