// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// A red-tinted glass square of the caller's `size` for delete, stop, clear and unsubscribe.
QuillmarshIconButtonBase {
    look: "destructive"
}
