// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// The pull-down list of a sidebar footer menu: one item per choice, in order,
// the current one with a checkmark. Choosing an item reports its value.
Basic.Menu {
    id: menu

    required property MenuChoicesModel choices
    signal chosen(string value)

    background: Rectangle {
        implicitWidth: 180
        radius: 10
        color: QuillmarshPalette.surfaceHigh
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    Repeater {
        model: menu.choices
        delegate: Basic.MenuItem {
            id: item

            required property string value
            required property string title
            required property bool isCurrent

            objectName: "choice-" + value
            text: title
            Accessible.name: title
            Accessible.checkable: true
            Accessible.checked: isCurrent
            onTriggered: menu.chosen(value)

            background: Rectangle {
                radius: 6
                color: item.highlighted ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g,
                                                  QuillmarshPalette.accent.b, 0.18)
                                        : "transparent"
            }
            contentItem: RowLayout {
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: item.title
                    font.pixelSize: 13
                    color: QuillmarshPalette.ink
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                SymbolImage {
                    objectName: "checkmark"
                    visible: item.isCurrent
                    systemName: "checkmark"
                    size: 12
                    color: QuillmarshPalette.accent
                }
            }
        }
    }
}
