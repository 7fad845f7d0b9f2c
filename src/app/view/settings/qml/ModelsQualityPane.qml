// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Settings
import Quillmarsh.Ui

// The "Models & Quality" pane: its sections in a scrolling column.
Item {
    id: pane

    required property ModelsQualityPaneModel viewModel

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RoleSection {
            Layout.fillWidth: true
            viewModel: pane.viewModel.speechSection
        }
        RegionalPackCard {
            Layout.fillWidth: true
            viewModel: pane.viewModel.regionalPack
        }
        RoleSection {
            Layout.fillWidth: true
            viewModel: pane.viewModel.languageModelSection
        }
        RoleSection {
            Layout.fillWidth: true
            viewModel: pane.viewModel.voiceSection
        }
    }
}
