// SPDX-License-Identifier: GPL-3.0-or-later
import QtQml
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Quillmarsh.Library
import Quillmarsh.Ui

// The left pane of the library: the header row (the library folder and clear
// all), the search bar with the meaning toggle and add files, the source
// filter and the list of folders and transcripts. The list makes delegates
// only for the rows in view.
QuillmarshContentSurfaceModifier {
    id: pane

    required property HistoryViewModel viewModel
    readonly property LibraryListModel list: viewModel.list

    cornerRadius: 18

    // Tells the view model where the search field, the meaning toggle, the add and clear-all
    // buttons and each row in view sit in the window, once the layout has
    // settled (see notePlacement).
    function notePlacements() {
        pane.viewModel.notePlacement("search field", searchField.mapToItem(null, 0, 0, searchField.width, searchField.height));
        pane.viewModel.notePlacement("meaning toggle", meaningToggle.mapToItem(null, 0, 0, meaningToggle.width, meaningToggle.height));
        pane.viewModel.notePlacement("add button", addFilesButton.mapToItem(null, 0, 0, addFilesButton.width, addFilesButton.height));
        pane.viewModel.notePlacement("clear all button", clearAllButton.mapToItem(null, 0, 0, clearAllButton.width, clearAllButton.height));
        const entries = listView.contentItem.children;
        for (let i = 0; i < entries.length; ++i) {
            const entry = entries[i];
            if (entry.objectName === "historyListEntry" && entry.visible && entry.index >= 0)
                pane.viewModel.notePlacement("row " + (entry.index + 1), entry.mapToItem(null, 0, 0, entry.width, entry.height));
        }
    }
    onHeightChanged: Qt.callLater(notePlacements)
    onXChanged: Qt.callLater(notePlacements)
    onYChanged: Qt.callLater(notePlacements)
    Window.onHeightChanged: Qt.callLater(notePlacements)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // The header row.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.topMargin: 10
            spacing: 6

            LiquidGhostButtonStyle {
                objectName: "openFolderButton"
                icon.name: "folder"
                Accessible.name: qsTr("Open History folder")
                Basic.ToolTip.text: qsTr("Open the Quillmarsh/History folder in the file manager")
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.delay: 600
                onClicked: pane.viewModel.openHistoryFolder()
            }
            Item { Layout.fillWidth: true }
            QuillmarshDestructiveIconButtonStyle {
                id: clearAllButton
                objectName: "clearAllButton"
                size: 36
                icon.name: "trash"
                enabled: pane.viewModel.deletionsEnabled
                Accessible.name: pane.viewModel.clearAllHelp
                Basic.ToolTip.text: pane.viewModel.clearAllHelp
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.delay: 600
                onClicked: pane.viewModel.requestClearAll()
            }
        }

        // The search bar.
        QuillmarshFunctionalGlassModifier {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            cornerRadius: 14
            interactive: true
            leftPadding: 8
            rightPadding: 4
            topPadding: 4
            bottomPadding: 4

            RowLayout {
                anchors.fill: parent
                spacing: 6

                SymbolImage {
                    systemName: "magnifyingglass"
                    size: 12
                    color: QuillmarshPalette.inkSecondary
                }
                // The plain field: the glass around it is its only box.
                QuillmarshTextFieldStyle {
                    id: searchField
                    objectName: "searchField"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 118
                    leftPadding: 0
                    rightPadding: 0
                    text: pane.list.query
                    placeholderText: qsTr("Search history…")
                    background: Item {}
                    onTextEdited: pane.list.query = text
                }
                QuillmarshCompactGhostButtonStyle {
                    id: meaningToggle
                    objectName: "meaningToggle"
                    icon.name: pane.list.semantic ? "brain.head.profile.fill" : "brain"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    foreground: pane.list.semantic ? QuillmarshPalette.accent : QuillmarshPalette.ink
                    Accessible.name: qsTr("Meaning")
                    Accessible.description: pane.viewModel.meaningValue
                    Basic.ToolTip.text: qsTr("Search by meaning, not just exact words")
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.delay: 600
                    onClicked: pane.list.toggleSemantic()
                }
                QuillmarshPrimaryIconButtonStyle {
                    id: addFilesButton
                    objectName: "addFilesButton"
                    icon.name: "plus"
                    font.pixelSize: 11
                    font.bold: true
                    Accessible.name: qsTr("Add files")
                    Basic.ToolTip.text: qsTr("Add files — transcribe audio or video into the Library")
                    Basic.ToolTip.visible: hovered
                    Basic.ToolTip.delay: 600
                    onClicked: pane.viewModel.requestAddFiles()
                }
            }
        }

        // A ranking by meaning that some items took no part in, while the
        // library is still being indexed.
        Text {
            objectName: "searchNote"
            visible: text !== ""
            text: pane.list.searchNote
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: QuillmarshPalette.inkSecondary
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 8
        }

        // The source filter.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            spacing: 6

            SymbolImage {
                systemName: "line.3.horizontal.decrease.circle"
                size: 11
                color: QuillmarshPalette.inkSecondary
            }
            Text {
                text: qsTr("Source")
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Medium
                color: QuillmarshPalette.inkSecondary
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
            T.Button {
                id: sourceButton
                objectName: "sourceFilterButton"
                text: pane.viewModel.sourceChoices.currentName
                padding: 2
                implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
                implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
                contentItem: Text {
                    text: sourceButton.text
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: QuillmarshPalette.ink
                    maximumLineCount: 1
                }
                onClicked: sourceMenu.open()

                QuillmarshFocusRing {
                    cornerRadius: 4
                    shown: sourceButton.visualFocus
                }

                QuillmarshMenu {
                    id: sourceMenu
                    objectName: "sourceFilterMenu"
                    y: sourceButton.height
                    Instantiator {
                        model: pane.viewModel.sourceChoices
                        delegate: QuillmarshMenuItem {
                            required property string name
                            required property string value
                            required property bool current
                            objectName: "sourceChoice-" + (value === "" ? "all" : value)
                            text: name
                            checked: current
                            onTriggered: pane.viewModel.chooseSource(value)
                        }
                        onObjectAdded: (index, object) => sourceMenu.insertItem(index, object)
                        onObjectRemoved: (index, object) => sourceMenu.removeItem(object)
                    }
                }
            }
        }

        ListView {
            id: listView
            objectName: "historyList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            Layout.bottomMargin: 8
            clip: true
            spacing: 2
            model: pane.list
            // Selection is drawn by the rows themselves; no current item is
            // kept alive outside the view.
            currentIndex: -1
            boundsBehavior: Flickable.StopAtBounds

            onCountChanged: Qt.callLater(pane.notePlacements)
            onContentYChanged: Qt.callLater(pane.notePlacements)

            delegate: Item {
                id: entry
                objectName: "historyListEntry"

                required property int index
                required property bool isFolder
                required property string itemId
                required property string folderId
                required property string title
                required property bool indented
                required property int itemCount
                required property bool expanded
                required property bool selected
                required property string badge
                required property string kind
                required property string preview
                required property string dateLine
                required property bool hasSnippet
                required property string snippetBefore
                required property string snippetHit
                required property string snippetAfter

                width: ListView.view.width
                height: (entry.isFolder ? folder.implicitHeight : row.implicitHeight)

                FolderHeader {
                    id: folder
                    visible: entry.isFolder
                    width: parent.width
                    name: entry.title
                    count: entry.itemCount
                }
                HistoryRow {
                    id: row
                    visible: !entry.isFolder
                    width: parent.width
                    title: entry.title
                    badge: entry.badge
                    kind: entry.kind
                    preview: entry.isFolder ? "" : entry.preview
                    dateLine: entry.dateLine
                    hasSnippet: entry.hasSnippet
                    snippetBefore: entry.snippetBefore
                    snippetHit: entry.snippetHit
                    snippetAfter: entry.snippetAfter
                    indented: entry.indented
                    selected: entry.selected
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onClicked: mouse => {
                        if (mouse.button === Qt.RightButton) {
                            entryMenu.openFor(entry.isFolder, entry.isFolder ? entry.folderId : entry.itemId);
                        } else if (entry.isFolder) {
                            pane.list.setFolderExpanded(entry.folderId, !entry.expanded);
                        } else {
                            pane.viewModel.selectRow(entry.itemId);
                        }
                    }
                }
            }
        }
    }

    // The context menu of a row or a folder header: its one deleting entry,
    // drawn by the kit like every other menu.
    QuillmarshMenu {
        id: entryMenu
        objectName: "entryMenu"
        property bool forFolder: false
        property string targetId: ""

        function openFor(folder, id) {
            forFolder = folder;
            targetId = id;
            popup();
        }

        QuillmarshMenuItem {
            objectName: "deleteEntry"
            destructive: true
            text: entryMenu.forFolder ? pane.viewModel.deleteFolderTitle(entryMenu.targetId) : qsTr("Delete")
            enabled: pane.viewModel.deletionsEnabled
            onTriggered: entryMenu.forFolder ? pane.viewModel.deleteFolder(entryMenu.targetId)
                                             : pane.viewModel.deleteItem(entryMenu.targetId)
        }
    }
}
