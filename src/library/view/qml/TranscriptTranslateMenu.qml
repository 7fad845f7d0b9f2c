// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Library
import Quillmarsh.Ui

// The Translate menu of the transcript's action bar: six target languages,
// each opening the inline translation card for it. Opened by the full bar's
// Translate button, or nested in the compact bar's More menu as a submenu.
QuillmarshMenu {
    id: menu

    required property TranscriptActionsModel actions

    title: qsTr("Translate")

    Repeater {
        model: menu.actions.translation.targets
        delegate: QuillmarshMenuItem {
            id: entry
            required property var modelData
            objectName: "translateTo-" + modelData.code
            text: modelData.title
            enabled: menu.actions.actionsEnabled
            onTriggered: menu.actions.translation.setTranslateTarget(modelData.code)
            // Where the entry sits while the menu is open, for a script driving the window.
            Timer {
                interval: 250
                repeat: true
                running: menu.opened
                onTriggered: menu.actions.notePlacement("translate to " + entry.modelData.code,
                    entry.mapToItem(null, 0, 0, entry.width, entry.height))
            }
        }
    }
}
