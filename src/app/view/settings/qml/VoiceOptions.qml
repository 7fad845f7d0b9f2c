// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Settings
import Quillmarsh.Ui

Item {
    required property VoiceOptionsModel viewModel

    implicitHeight: 0
}
