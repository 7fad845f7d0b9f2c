// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The Quillmarsh lockup of the start-up screens, 190 × 48. The artwork is the
// kit's, which the main window's sidebar shows too.
QuillmarshLockup {
}
