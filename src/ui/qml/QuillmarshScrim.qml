// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The dimming behind a modal popup of the kit: it says the window below is out
// of reach until the popup is answered, in both themes.
Rectangle {
    objectName: "popupScrim"
    color: Qt.rgba(0, 0, 0, Appearance.dark ? 0.45 : 0.22)
}
