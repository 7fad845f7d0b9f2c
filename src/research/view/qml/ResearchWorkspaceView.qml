// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The research workspace: its header with "Done", the running-job strip, the
// error row, the sidebar of sources and research, and the selected research's
// header and pane; the one sheet and the one deletion question over it.
Rectangle {
    id: view
    objectName: "researchWorkspace"

    required property ResearchWorkspaceViewModel viewModel

    color: QuillmarshPalette.canvas
    implicitWidth: 1040
    implicitHeight: 760

    // A passage brought into view: once its page is drawn, the detail column
    // scrolls so its card stands at the top.
    Connections {
        target: view.viewModel
        function onScrollToPassageRequested(evidenceID) {
            Qt.callLater(view.scrollToPassage, evidenceID);
        }
    }
    function findNamed(item, name) {
        if (!item)
            return null;
        if (item.objectName === name)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name);
            if (found)
                return found;
        }
        return null;
    }
    function scrollToPassage(evidenceID) {
        const card = findNamed(paneLoader.item, "passage-" + evidenceID);
        if (!card)
            return;
        const flick = detail.contentItem;
        const top = card.mapToItem(paneLoader, 0, 0).y;
        flick.contentY = Math.max(0, Math.min(top, flick.contentHeight - flick.height));
    }

    // Escape closes the workspace like "Done" while no sheet or question is up.
    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: view.viewModel.sheet.modalKind === "" && !view.viewModel.deletion.hasPendingDeletion
        onActivated: view.viewModel.closeWorkspace()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        QuillmarshSheetHeader {
            Layout.fillWidth: true
            systemImage: "books.vertical"
            tone: QuillmarshStatusTone.Information
            title: qsTr("Research workspace")
            subtitle: qsTr("Collect passages, keep their context, and compare your sources.")
            subtitleLineLimit: 0
            trailing: Component {
                QuillmarshActionButtonStyle {
                    id: doneButton
                    objectName: "researchDone"
                    text: qsTr("Done")
                    onClicked: view.viewModel.closeWorkspace()
                    ResearchPlacementNote { target: doneButton; part: "done"; viewModel: view.viewModel }
                }
            }
        }

        ResearchActivityStrip {
            Layout.fillWidth: true
            visible: view.viewModel.activity.showsActivity
            viewModel: view.viewModel
        }

        ResearchErrorRow {
            Layout.fillWidth: true
            visible: view.viewModel.errorMessage !== ""
            viewModel: view.viewModel
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 20

            ResearchSidebar {
                Layout.preferredWidth: 270
                Layout.fillHeight: true
                viewModel: view.viewModel
            }
            Rectangle {
                Layout.fillHeight: true
                implicitWidth: 1
                color: QuillmarshPalette.hairline
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 12

                ResearchHeader {
                    Layout.fillWidth: true
                    visible: view.viewModel.hasSelection
                    viewModel: view.viewModel
                }
                ScrollView {
                    id: detail
                    objectName: "researchDetail"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentWidth: availableWidth
                    clip: true

                    Loader {
                        id: paneLoader
                        width: detail.availableWidth
                        sourceComponent: !view.viewModel.hasSelection ? intro
                                       : view.viewModel.selectedPane === "Passages" ? passagesPane
                                       : view.viewModel.selectedPane === "Analysis" ? analysisPane : overviewPane
                    }
                }
            }
        }
    }

    Component {
        id: intro
        ResearchIntro {}
    }
    Component {
        id: overviewPane
        ResearchOverviewPane { viewModel: view.viewModel }
    }
    Component {
        id: passagesPane
        ResearchPassagesPane { viewModel: view.viewModel }
    }
    Component {
        id: analysisPane
        ResearchAnalysisPane { viewModel: view.viewModel }
    }

    ResearchSheetHost { viewModel: view.viewModel }
    ResearchDeletionDialog { viewModel: view.viewModel }
}
