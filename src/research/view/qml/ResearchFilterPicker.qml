// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Ui

// One of the passages pane's option pickers: a small button showing the
// chosen option's label that opens a menu of every option. The title is not
// drawn; it names the picker for assistive technology.
QuillmarshActionButtonStyle {
    id: picker

    // Rows of {label, value}.
    property var options: []
    required property string value
    required property string title
    signal chosen(string value)

    controlSize: ControlSize.Small
    Accessible.name: title
    text: {
        for (let i = 0; i < options.length; ++i) {
            if (options[i].value === value)
                return options[i].label
        }
        return options.length > 0 ? options[0].label : ""
    }
    onClicked: menu.open()

    QuillmarshMenu {
        id: menu
        Repeater {
            model: picker.options
            delegate: QuillmarshMenuItem {
                required property var modelData
                text: modelData.label
                checkable: true
                checked: modelData.value === picker.value
                onTriggered: picker.chosen(modelData.value)
            }
        }
    }
}
