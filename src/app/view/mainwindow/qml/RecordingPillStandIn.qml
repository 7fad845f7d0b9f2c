// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui

// Holds the recording pill's place in the header bar until the pill itself is
// part of this module: a small red capsule.
Rectangle {
    implicitWidth: 28
    implicitHeight: 14
    Layout.preferredWidth: implicitWidth
    Layout.preferredHeight: implicitHeight
    radius: height / 2
    color: QuillmarshPalette.danger
    Accessible.ignored: true
}
