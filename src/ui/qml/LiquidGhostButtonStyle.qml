// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The secondary button on glass with a hairline border; a destructive role turns its label red.
QuillmarshButtonBase {
    look: "ghost"
}
