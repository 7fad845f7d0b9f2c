// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The red-tinted glass button for destructive actions.
QuillmarshButtonBase {
    look: "destructive"
}
