// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The chat's message field: plain multi-line text that wraps at the field's
// width and scrolls vertically once it outgrows the size the host gives it.
// Return (or the keypad's Enter) asks the host to send; Shift-Return breaks
// the line; a Return that confirms an input-method composition only commits
// it. The field knows nothing of chats: the host binds `text` to its unsent
// message, writes each edit back from `textEdited`, and reads the message from
// its own state when `sendRequested` fires.
Item {
    id: editor

    // The host's copy of the text. A different value replaces the field's
    // text with the caret at its end; an equal one leaves caret and selection.
    property string text
    // The host asks for keyboard focus: acted on when it turns true (or when
    // the field is built with it true); it must turn false before it asks again.
    property bool focusRequested: false
    // Read out as the field's accessible name; the field draws no placeholder.
    property string placeholder
    readonly property alias textArea: area

    // Return was pressed to send, whether or not there is text.
    signal sendRequested()
    // The user changed the text: the host stores `text` as its own.
    signal textEdited(string text)
    // Keyboard focus came or went; reported one turn of the event loop later.
    signal focusReported(bool focused)

    // Takes keyboard focus on the next turn of the event loop, if still shown.
    function takeFocus() {
        focusRequest.restart();
    }

    function showHostText() {
        if (area.text === editor.text)
            return;
        area.text = editor.text;
        area.cursorPosition = area.length;
    }

    onTextChanged: showHostText()
    onFocusRequestedChanged: if (focusRequested) takeFocus()
    Component.onCompleted: {
        showHostText();
        if (focusRequested)
            takeFocus();
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: ScrollBar.AsNeeded

        TextArea {
            id: area
            objectName: "assistant-composer-editor"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font.pixelSize: 14
            color: QuillmarshPalette.ink
            selectionColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.35)
            selectedTextColor: QuillmarshPalette.ink
            leftPadding: 0
            rightPadding: 0
            topPadding: 4
            bottomPadding: 4
            selectByMouse: true
            persistentSelection: false
            background: null
            Accessible.name: editor.placeholder

            onTextChanged: if (text !== editor.text) editor.textEdited(text)
            onActiveFocusChanged: focusReport.report(activeFocus)

            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
                    return;
                event.accepted = true;
                if (AssistantComposerComposition.isComposing(area)) {
                    AssistantComposerComposition.commit(area);
                } else if (event.modifiers & Qt.ShiftModifier) {
                    area.remove(area.selectionStart, area.selectionEnd);
                    area.insert(area.cursorPosition, "\n");
                } else {
                    editor.sendRequested();
                }
            }
        }
    }

    // Outside the scrolled, clipped area so the whole ring shows.
    QuillmarshFocusRing {
        objectName: "composerFocusRing"
        textField: area
        cornerRadius: 8
    }

    // A focus request and the focus reports wait one turn of the event loop;
    // as children of the field they end with it.
    Timer {
        id: focusRequest
        interval: 0
        onTriggered: if (area.Window.window !== null && area.visible) area.forceActiveFocus()
    }
    Timer {
        id: focusReport
        property var waiting: []
        function report(focused) {
            waiting.push(focused);
            start();
        }
        interval: 0
        onTriggered: {
            const reports = waiting;
            waiting = [];
            for (const focused of reports)
                editor.focusReported(focused);
        }
    }
}
