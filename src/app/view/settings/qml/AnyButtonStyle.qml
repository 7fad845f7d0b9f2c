// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// One button that switches between the gold look (while its action is still
// needed) and the ghost look (once it is done), keeping its focus and place.
QuillmarshButtonBase {
    property bool prominent: true

    look: prominent ? "gold" : "ghost"
}
