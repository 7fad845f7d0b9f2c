// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// Previous, "Page n of m" and Next over the passages pane's groups; drawn
// above and below the list, both reading and writing the same page.
RowLayout {
    id: pager

    required property ResearchWorkspaceViewModel viewModel
    // Where the pager stands ("top" or "bottom"), in the name its placement is logged under.
    property string place: "top"

    visible: viewModel.passages.showsGroupPager
    spacing: 8

    QuillmarshActionButtonStyle {
        objectName: "researchGroupsPrevious"
        controlSize: ControlSize.Small
        text: qsTr("Previous")
        enabled: pager.viewModel.passages.canShowPreviousGroupPage
        onClicked: pager.viewModel.passages.showPreviousGroupPage()
    }
    Item { Layout.fillWidth: true }
    Text {
        objectName: "researchGroupsPage"
        text: pager.viewModel.passages.groupPagerText
        textFormat: Text.PlainText
        font.pixelSize: 11
        font.family: "monospace"
        color: QuillmarshPalette.inkSecondary
    }
    Item { Layout.fillWidth: true }
    QuillmarshActionButtonStyle {
        id: nextButton
        objectName: "researchGroupsNext"
        ResearchPlacementNote { target: nextButton; part: "next groups " + pager.place; viewModel: pager.viewModel }
        controlSize: ControlSize.Small
        text: qsTr("Next")
        enabled: pager.viewModel.passages.canShowNextGroupPage
        onClicked: pager.viewModel.passages.showNextGroupPage()
    }
}
