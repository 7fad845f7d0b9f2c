// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The adaptive button: at the small and mini control sizes a compact ghost
// button (red label when destructive, else ink); otherwise the destructive
// style for a destructive role and the ghost style for any other.
QuillmarshButtonBase {
    id: control

    property int controlSize: ControlSize.Regular
    readonly property bool compactSize: controlSize === ControlSize.Small || controlSize === ControlSize.Mini

    look: compactSize ? "compactGhost" : destructive ? "destructive" : "ghost"
    tint: QuillmarshPalette.ink
}
