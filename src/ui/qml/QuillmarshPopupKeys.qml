// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// The keys of an open kit popup. Escape presses the popup's visible button with
// the cancel role, so it runs exactly what that button runs and nothing is left
// half done; while that button is disabled (the popup cannot be left now)
// Escape does nothing. A popup without one closes, and its own close handling
// answers.
// Return presses the popup's visible, enabled default-action button, if any.
// The keys are window shortcuts: the toolkit lets only the topmost popup's
// shortcuts fire, so a menu over a sheet takes Escape first.
QtObject {
    id: keys

    required property T.Popup popup

    function buttonIn(item, matches) {
        if (!item || !item.visible)
            return null;
        if (item instanceof T.AbstractButton && matches(item))
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = buttonIn(item.children[i], matches);
            if (found)
                return found;
        }
        return null;
    }
    // The parts of the popup that hold its buttons: a dialog's footer too.
    function firstButton(matches) {
        for (const part of [popup.contentItem, popup.footer, popup.header]) {
            const found = part ? buttonIn(part, matches) : null;
            if (found)
                return found;
        }
        return null;
    }
    function cancel() {
        const button = firstButton(b => b.role === ButtonRole.Cancel && b.enabled);
        if (button)
            button.clicked();
        else if (!firstButton(b => b.role === ButtonRole.Cancel))
            popup.close();
    }
    function accept() {
        const button = firstButton(b => b.isDefaultAction === true && b.enabled);
        if (button)
            button.clicked();
    }

    property Shortcut escapeShortcut: Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: keys.popup.opened
        onActivated: keys.cancel()
    }
    property Shortcut returnShortcut: Shortcut {
        sequences: ["Return", "Enter"]
        enabled: keys.popup.opened
        onActivated: keys.accept()
    }
}
