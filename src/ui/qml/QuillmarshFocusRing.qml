// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The keyboard-focus ring of a control: a 2-point accent line a few points
// outside the control's shape, so it reads on the gold plate, on glass and on
// the canvas of either theme. Put it inside the control and bind `shown` to the
// control's `visualFocus`: focus that came from the keyboard (Tab, Backtab, a
// shortcut), never from a click, which already shows where the pointer is.
// A text field has no `visualFocus`: give it as `textField` instead.
Rectangle {
    objectName: "focusRing"

    property bool shown: false
    property Item textField: null
    property real cornerRadius: 12
    // Drawn inside the control's edge where the control clips its children.
    property real gap: 3

    anchors.fill: parent
    anchors.margins: -gap
    z: 2
    visible: shown || (textField !== null && textField.activeFocus
                       && (textField.focusReason === Qt.TabFocusReason || textField.focusReason === Qt.BacktabFocusReason
                           || textField.focusReason === Qt.ShortcutFocusReason))
    radius: cornerRadius + gap
    color: "transparent"
    border.width: 2
    border.color: QuillmarshPalette.accent
}
