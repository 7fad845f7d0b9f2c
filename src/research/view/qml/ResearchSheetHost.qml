// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The workspace's one sheet: whatever the view model's modal names, made
// anew for each identity. Escape presses the sheet's Cancel.
QuillmarshPopup {
    id: host
    objectName: "researchSheet"

    required property ResearchWorkspaceViewModel viewModel
    readonly property string kind: viewModel.sheet.modalKind

    background: Rectangle {
        radius: 16
        color: QuillmarshPalette.surface
        border.width: 0.75
        border.color: QuillmarshPalette.hairline
    }

    onKindChanged: kind === "" ? close() : open()
    Component.onCompleted: if (kind !== "") open()
    onClosed: if (host.viewModel.sheet.modalKind !== "") host.viewModel.sheet.closeModal()

    contentItem: Loader {
        sourceComponent: host.kind === "paste" ? paste
                       : host.kind === "rename" ? rename
                       : host.kind === "metadata" ? metadata
                       : host.kind === "addSources" ? addSources
                       : host.kind === "sourceUsage" ? sourceUsage
                       : host.kind === "reader" && host.viewModel.sheet.sourceReader ? reader : empty
    }

    Component {
        id: paste
        ResearchPasteSheet { viewModel: host.viewModel; fields: host.viewModel.sheet.pasteEditor }
    }
    Component {
        id: rename
        ResearchRenameSheet { viewModel: host.viewModel; fields: host.viewModel.sheet.renameEditor }
    }
    Component {
        id: metadata
        ResearchMetadataSheet { viewModel: host.viewModel; fields: host.viewModel.sheet.metadataEditor }
    }
    Component {
        id: addSources
        ResearchAddSourcesSheet { viewModel: host.viewModel; fields: host.viewModel.sheet.addSourcesEditor }
    }
    Component {
        id: sourceUsage
        ResearchSourceUsageSheet { viewModel: host.viewModel }
    }
    Component {
        id: reader
        ResearchSourceReaderSheet {
            viewModel: host.viewModel
            reader: host.viewModel.sheet.sourceReader
            availableWidth: host.parent ? host.parent.width - 48 : 880
            availableHeight: host.parent ? host.parent.height - 48 : 700
        }
    }
    // A sheet whose record has gone: nothing to edit, only a way out.
    Component {
        id: empty
        QuillmarshSheetScaffold {
            sheetWidth: 420
            content: Item { implicitHeight: 8 }
            footer: RowLayout {
                Item { Layout.fillWidth: true }
                QuillmarshActionButtonStyle {
                    text: qsTr("Cancel")
                    role: ButtonRole.Cancel
                    onClicked: host.viewModel.sheet.closeModal()
                }
            }
        }
    }
}
