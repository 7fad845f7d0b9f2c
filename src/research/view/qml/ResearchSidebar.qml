// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The left column: the source library (its buttons, then one row per source,
// made only for the rows in view), the saved research and, while it is shown,
// the new-research form.
ListView {
    id: sidebar
    objectName: "researchSidebar"

    required property ResearchWorkspaceViewModel viewModel

    clip: true
    spacing: 10
    // Nothing is current: the list stays where the user scrolled it.
    currentIndex: -1
    boundsBehavior: Flickable.StopAtBounds
    model: sidebar.viewModel.sidebar.sources
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    header: ColumnLayout {
        width: sidebar.width - 4
        spacing: 10

        RowLayout {
            spacing: 6
            SymbolImage { systemName: "books.vertical"; size: 15; color: QuillmarshPalette.ink }
            Text {
                text: qsTr("Research sources")
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
        }
        QuillmarshActionButtonStyle {
            id: importButton
            objectName: "researchImportDocuments"
            Layout.fillWidth: true
            controlSize: ControlSize.Small
            icon.name: "plus"
            text: qsTr("Import books or documents")
            enabled: !sidebar.viewModel.isBusy
            onClicked: sidebar.viewModel.sidebar.chooseSourceFiles()
        }
        ColumnLayout {
            spacing: 7
            QuillmarshActionButtonStyle {
                id: pasteButton
                objectName: "researchPasteText"
                controlSize: ControlSize.Small
                text: qsTr("Paste text")
                enabled: !sidebar.viewModel.isBusy
                onClicked: sidebar.viewModel.sidebar.pasteText()
                ResearchPlacementNote { target: pasteButton; part: "paste text"; viewModel: sidebar.viewModel }
            }
            QuillmarshActionButtonStyle {
                objectName: "researchImportArchive"
                controlSize: ControlSize.Small
                text: qsTr("Import research archive")
                enabled: !sidebar.viewModel.isBusy
                onClicked: sidebar.viewModel.sidebar.chooseResearchArchive()
            }
        }
        QuillmarshActionButtonStyle {
            objectName: "researchAddAttachments"
            visible: sidebar.viewModel.sidebar.hasAttachments
            controlSize: ControlSize.Small
            icon.name: "paperclip"
            text: qsTr("Add current chat attachments")
            enabled: !sidebar.viewModel.isBusy
            onClicked: sidebar.viewModel.sidebar.addChatAttachments()
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Sources and research stay on this computer. Web search is not used.")
            wrapMode: Text.Wrap
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
        }
        ResearchDisclosure {
            Layout.fillWidth: true
            title: qsTr("Supported source formats")
            Text {
                Layout.fillWidth: true
                text: qsTr("EPUB, FB2 and FB2.ZIP; PDF; Word, Excel, PowerPoint and OpenDocument; RTF/RTFD and HTML; text, structured text and subtitles; images and multipage TIFF.")
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }
        Text {
            objectName: "researchNoSources"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            visible: sidebar.count === 0
            text: qsTr("Import a source to begin.")
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: QuillmarshPalette.inkSecondary
        }
    }

    delegate: ResearchSourceRow {
        width: sidebar.width - 4
        viewModel: sidebar.viewModel
    }

    footer: ColumnLayout {
        width: sidebar.width - 4
        spacing: 9

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            implicitHeight: 1
            color: QuillmarshPalette.hairline
        }
        RowLayout {
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: qsTr("Saved research")
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: QuillmarshPalette.ink
            }
            QuillmarshNeutralIconButtonStyle {
                objectName: "researchToggleNewDossier"
                icon.name: sidebar.viewModel.sidebar.showNewDossier ? "minus.circle" : "plus.circle"
                Accessible.name: qsTr("New research")
                onClicked: sidebar.viewModel.sidebar.toggleNewDossier()
            }
        }
        Repeater {
            model: sidebar.viewModel.sidebar.dossiers
            delegate: ResearchDossierRow {
                Layout.fillWidth: true
                viewModel: sidebar.viewModel
            }
        }
        ResearchNewResearchForm {
            Layout.fillWidth: true
            Layout.topMargin: 11
            visible: sidebar.viewModel.sidebar.showNewDossier
            enabled: !sidebar.viewModel.isBusy
            viewModel: sidebar.viewModel
        }
    }
}
