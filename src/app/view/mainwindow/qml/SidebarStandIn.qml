// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// Holds the sidebar's column until the sidebar itself is part of this module:
// a plain surface with a hairline on its trailing edge.
Rectangle {
    id: column

    required property MainWindowModel viewModel

    color: "transparent"
    Accessible.ignored: true

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 0.75
        color: QuillmarshPalette.hairline
    }
}
