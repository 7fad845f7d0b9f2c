// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.MainWindow

// Stands in for the window's views until they are written.
Item {
    required property MainWindowModel viewModel
}
