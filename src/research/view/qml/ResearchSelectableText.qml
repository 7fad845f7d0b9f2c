// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Quillmarsh.Research
import Quillmarsh.Ui

// A source's complete text, read-only and selectable, drawn as the rows of
// the reader's text (lines, a long line in pieces), so only the rows in view
// are laid out. The selection is one UTF-16 range of the whole text, kept by
// the reader: every row shows its part of it. A range the reader sets is
// brought into view at the next layout and, when asked, takes the keyboard;
// one the researcher drags only goes back to the reader.
Rectangle {
    id: frame

    required property ResearchSourceReader reader
    required property ResearchWorkspaceViewModel viewModel

    radius: 8
    color: "transparent"
    border.width: list.activeFocus ? 1.5 : 1
    border.color: list.activeFocus ? QuillmarshPalette.accent
                                   : Qt.rgba(QuillmarshPalette.inkSecondary.r, QuillmarshPalette.inkSecondary.g,
                                             QuillmarshPalette.inkSecondary.b, 0.2)

    QuillmarshFocusRing { cornerRadius: 8; shown: list.activeFocus }
    ResearchPlacementNote { target: frame; part: "reader text"; viewModel: frame.viewModel }

    Connections {
        target: frame.reader
        function onRevealRequested(focus) { Qt.callLater(frame.reveal, focus); }
    }

    // Brings the selection's start into view, a third from the top when it
    // was out of view.
    function reveal(focus) {
        const chunks = frame.reader.chunks;
        const row = chunks.chunkAt(frame.reader.selectionStart);
        list.positionViewAtIndex(row, ListView.Contain);
        const item = list.itemAtIndex(row);
        if (item) {
            const rect = item.positionToRectangle(chunks.rowPosition(row, frame.reader.selectionStart));
            const top = item.y + rect.y;
            if (top < list.contentY || top + rect.height > list.contentY + list.height)
                list.contentY = Math.max(list.originY - list.topMargin, top - list.height / 3);
        }
        if (focus)
            list.forceActiveFocus();
    }

    // The offset of the text under a point of the list.
    function offsetAt(x, y) {
        const chunks = frame.reader.chunks;
        const contentY = Math.max(list.originY, Math.min(y + list.contentY, list.originY + list.contentHeight - 1));
        let row = list.indexAt(16, contentY);
        if (row < 0)
            row = y < 0 ? list.indexAt(16, list.contentY) : list.indexAt(16, list.contentY + list.height - 1);
        const item = row >= 0 ? list.itemAtIndex(row) : null;
        if (!item)
            return frame.reader.selectionStart;
        const local = list.mapToItem(item, x, y);
        return chunks.textOffset(row, item.positionAt(local.x, Math.max(0, Math.min(local.y, item.height - 1))));
    }

    ListView {
        id: list
        objectName: "researchSourceText"
        anchors.fill: parent
        anchors.margins: 1
        topMargin: 16
        bottomMargin: 16
        clip: true
        model: frame.reader.chunks
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Complete extracted source text")
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // Only the keys handled here are kept from the window's shortcuts:
        // Escape still reaches the sheet.
        Keys.onShortcutOverride: event => {
            event.accepted = event.matches(StandardKey.Copy) || event.matches(StandardKey.SelectAll);
        }
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Escape) {
                // The list keeps Escape from the sheet's shortcut: it presses "Done" here.
                frame.reader.done();
            } else if (event.matches(StandardKey.Copy)) {
                frame.reader.copySelection();
            } else if (event.matches(StandardKey.SelectAll)) {
                frame.reader.selectAll();
            } else if (event.key === Qt.Key_PageDown || event.key === Qt.Key_Down) {
                list.contentY = Math.min(list.contentY + (event.key === Qt.Key_Down ? 40 : list.height * 0.9),
                                         list.originY + list.contentHeight + list.bottomMargin - list.height);
            } else if (event.key === Qt.Key_PageUp || event.key === Qt.Key_Up) {
                list.contentY = Math.max(list.contentY - (event.key === Qt.Key_Up ? 40 : list.height * 0.9),
                                         list.originY - list.topMargin);
            } else {
                event.accepted = false;
                return;
            }
            event.accepted = true;
        }

        delegate: TextEdit {
            id: row
            required property int index
            required property string chunkText
            required property real chunkStart
            required property real chunkLength
            readonly property real localStart: Math.max(0, Math.min(chunkLength, frame.reader.selectionStart - chunkStart))
            readonly property real localEnd: Math.max(0, Math.min(chunkLength, frame.reader.selectionEnd - chunkStart))

            function showSelection() {
                if (localEnd > localStart)
                    row.select(localStart, localEnd);
                else
                    row.deselect();
            }

            x: 16
            width: list.width - 32
            text: chunkText
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: false
            activeFocusOnPress: false
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            color: QuillmarshPalette.ink
            selectionColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.45)
            selectedTextColor: QuillmarshPalette.ink
            onLocalStartChanged: showSelection()
            onLocalEndChanged: showSelection()
            Component.onCompleted: showSelection()
            ListView.onReused: showSelection()
        }
    }

    // Pressing and dragging selects across rows; the wheel still scrolls the list.
    MouseArea {
        id: selecting
        parent: list
        anchors.fill: parent
        preventStealing: true
        cursorShape: Qt.IBeamCursor
        property real anchorOffset: 0
        onPressed: mouse => {
            list.forceActiveFocus();
            anchorOffset = frame.offsetAt(mouse.x, mouse.y);
            frame.reader.selectFromText(anchorOffset, anchorOffset);
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return;
            if (mouse.y < 0)
                list.contentY = Math.max(list.originY - list.topMargin, list.contentY - 20);
            else if (mouse.y > height)
                list.contentY = Math.min(list.originY + list.contentHeight + list.bottomMargin - list.height, list.contentY + 20);
            frame.reader.selectFromText(anchorOffset, frame.offsetAt(mouse.x, mouse.y));
        }
    }
}
