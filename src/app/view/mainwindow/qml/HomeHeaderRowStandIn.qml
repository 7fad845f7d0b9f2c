// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.MainWindow
import Quillmarsh.Ui

// Holds the home section's header row place until the row itself is part of
// this module.
Item {
    required property MainWindowModel viewModel

    implicitHeight: 44
    Accessible.ignored: true
}
