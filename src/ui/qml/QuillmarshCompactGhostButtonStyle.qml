// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The smaller ghost button; `tint` colours its label for every role but
// destructive, which draws in the danger colour.
QuillmarshButtonBase {
    look: "compactGhost"
}
