// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Settings
import Quillmarsh.Ui

Item {
    required property RoleSectionModel viewModel

    implicitHeight: 0
}
