// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The 42 × 42 accent-filled square for the main action of a composer, panel or toolbar.
QuillmarshIconButtonBase {
    look: "primary"
}
