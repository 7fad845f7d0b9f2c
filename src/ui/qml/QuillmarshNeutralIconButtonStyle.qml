// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A glass square of the caller's `size` for ordinary tool buttons.
QuillmarshIconButtonBase {
    look: "neutral"
}
