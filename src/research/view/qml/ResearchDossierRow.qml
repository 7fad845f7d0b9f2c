// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Research
import Quillmarsh.Ui

// One saved research: its title and summary; pressing it selects it.
T.AbstractButton {
    id: row

    required property ResearchWorkspaceViewModel viewModel
    required property int index
    required property string dossierID
    required property string title
    required property string summary
    required property bool selected

    objectName: "dossierRow-" + index
    padding: 9
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    Accessible.name: title
    onClicked: row.viewModel.sidebar.selectDossier(row.dossierID)

    ResearchPlacementNote { target: row; part: "research row " + row.index; viewModel: row.viewModel }

    background: Rectangle {
        radius: 9
        color: row.selected ? Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.10)
                            : "transparent"
        QuillmarshFocusRing {
            anchors.fill: parent
            cornerRadius: 9
            shown: row.visualFocus
        }
    }
    contentItem: RowLayout {
        spacing: 8
        SymbolImage {
            Layout.alignment: Qt.AlignTop
            systemName: row.selected ? "folder.fill" : "folder"
            size: 15
            color: QuillmarshPalette.accent
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Medium
                color: QuillmarshPalette.ink
            }
            Text {
                Layout.fillWidth: true
                text: row.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 11
                color: QuillmarshPalette.inkSecondary
            }
        }
    }
}
