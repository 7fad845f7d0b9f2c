// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The filled primary button: the label on an accent plate with a bright rim.
QuillmarshButtonBase {
    look: "gold"
}
