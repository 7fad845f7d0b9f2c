// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Quillmarsh.Assistant
import Quillmarsh.Ui

// The composer bar as a person uses it: typing, the quick commands, Return
// and Shift-Return, Send and Stop, and the attach button during an import.
// `composerModel`, `actionsModel` and `driver` come from the C++ side.
Item {
    id: root
    width: 900
    height: 560

    AssistantComposerBar {
        id: bar
        x: 20
        width: 860
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        composer: composerModel
        attachmentActions: actionsModel
        dictationStatusPanel: Component {
            Rectangle {
                objectName: "standInDictationPanel"
                implicitWidth: 214
                implicitHeight: 34
            }
        }
    }

    TestCase {
        name: "ComposerBar"
        when: windowShown

        function findNamed(item, name) {
            if (item.objectName === name)
                return item;
            for (let i = 0; i < item.children.length; ++i) {
                const found = findNamed(item.children[i], name);
                if (found !== null)
                    return found;
            }
            return null;
        }
        function visibleRows(item, name, rows) {
            if (item.objectName === name && item.visible)
                rows.push(item);
            for (let i = 0; i < item.children.length; ++i)
                visibleRows(item.children[i], name, rows);
            return rows;
        }
        function field() {
            return findNamed(bar, "assistant-composer-editor");
        }
        function focusField() {
            field().forceActiveFocus();
            tryVerify(() => field().activeFocus);
        }

        function init() {
            failOnWarning(/.*/);
            driver.setDraft("");
        }
        function cleanup() {
            bar.width = 860;
        }

        // The bar alone decides whether the dictation panel is in it: from
        // 760 wide, for a width that is known and finite.
        function test_theDictationPanelNeedsABarOf760_data() {
            return [
                { tag: "exactly 760", width: 760, shown: true },
                { tag: "759.5", width: 759.5, shown: false },
                { tag: "wide", width: 1200, shown: true },
                { tag: "narrow", width: 320, shown: false },
                { tag: "infinite", width: Infinity, shown: false },
            ];
        }
        function test_theDictationPanelNeedsABarOf760(data) {
            bar.width = data.width;
            compare(bar.showsDictationStatus, data.shown);
            compare(findNamed(bar, "standInDictationPanel") !== null, data.shown);
        }
        // An item refuses a width that is not a number, so the rule is asked
        // directly for the widths a layout cannot give.
        function test_aWidthThatIsNotFiniteHasNoRoomForTheDictationPanel() {
            for (const width of [NaN, Infinity, -Infinity])
                verify(!bar.hasRoomForDictationStatus(width), String(width));
            verify(bar.hasRoomForDictationStatus(760));
        }

        function test_narrowingTheBarRemovesTheDictationPanelAtOnce() {
            bar.width = 800;
            verify(findNamed(bar, "standInDictationPanel") !== null);
            bar.width = 759;
            verify(!bar.showsDictationStatus);
            compare(findNamed(bar, "standInDictationPanel"), null);
            bar.width = 760;
            const panel = findNamed(bar, "standInDictationPanel");
            verify(panel !== null);
            compare(panel.width, 214);
        }

        function test_slashTrListsTwoCommandsAndAChoiceFillsTheDraft() {
            focusField();
            keyClick("/");
            keyClick(Qt.Key_T);
            keyClick(Qt.Key_R);
            compare(driver.draft, "/tr");
            const list = findNamed(bar, "slashCommandList");
            verify(list.visible);
            const rows = visibleRows(list, "slashCommandRow", []);
            compare(rows.length, 2);
            compare(rows[0].Accessible.name, "/transcribe");
            compare(rows[1].Accessible.name, "/translate");
            // The rows are laid out before they take a click.
            tryVerify(() => rows[1].y > rows[0].y);
            mouseClick(rows[0]);
            compare(driver.draft, "Transcribe: ");
            verify(!list.visible);
            tryVerify(() => field().activeFocus);
        }

        // Escape closes the quick commands for the draft it was pressed on;
        // any other draft, typed or set from outside, opens them again.
        function test_escapeClosesTheQuickCommandsOnlyForThatDraft() {
            const list = findNamed(bar, "slashCommandList");
            focusField();
            keyClick("/");
            verify(list.visible);
            keyClick(Qt.Key_Escape);
            verify(!list.visible);
            compare(driver.draft, "/");
            keyClick(Qt.Key_Backspace);
            compare(driver.draft, "");
            keyClick("/");
            verify(list.visible);

            keyClick(Qt.Key_Escape);
            verify(!list.visible);
            driver.setDraft("");
            driver.setDraft("/");
            verify(list.visible);
        }

        function test_escapeOnACommandRowClosesTheListAndReturnsToTheField() {
            const list = findNamed(bar, "slashCommandList");
            focusField();
            keyClick("/");
            verify(list.visible);
            const rows = visibleRows(list, "slashCommandRow", []);
            rows[1].forceActiveFocus(Qt.TabFocusReason);
            tryVerify(() => rows[1].activeFocus);
            keyClick(Qt.Key_Escape);
            verify(!list.visible);
            compare(driver.draft, "/");
            tryVerify(() => field().activeFocus);
        }

        function test_aBlankDraftDisablesSend() {
            const send = findNamed(bar, "composerSendButton");
            const cases = [["", false], ["   ", false], ["\n\t", false], ["hello", true]];
            for (const [draft, enabled] of cases) {
                driver.setDraft(draft);
                compare(send.enabled, enabled, JSON.stringify(draft));
                verify(send.visible);
            }
        }

        function test_returnSendsShiftReturnBreaksTheLineAndStopEndsTheAnswer() {
            focusField();
            keyClick(Qt.Key_H);
            keyClick(Qt.Key_I);
            keyClick(Qt.Key_Return, Qt.ShiftModifier);
            keyClick(Qt.Key_O);
            compare(driver.draft, "hi\no");
            compare(driver.messageCount(), 0);
            keyClick(Qt.Key_Return);
            tryVerify(() => driver.generating && driver.messageCount() === 2);
            compare(driver.firstMessageText(), "hi\no");
            compare(driver.draft, "");

            const send = findNamed(bar, "composerSendButton");
            const stop = findNamed(bar, "composerStopButton");
            verify(stop.visible);
            verify(!send.visible);
            verify(!findNamed(bar, "composerAttachButton").enabled);
            mouseClick(stop);
            tryVerify(() => !driver.generating);
            compare(driver.lastStatus(), "interrupted");
            verify(send.visible);
            verify(!stop.visible);
        }

        function test_theAttachButtonShowsTheHourglassWhileImporting() {
            const attach = findNamed(bar, "composerAttachButton");
            const symbol = findNamed(bar, "attachSymbol");
            verify(attach.enabled);
            compare(symbol.systemName, "paperclip");
            driver.startImport();
            tryVerify(() => driver.importing);
            verify(!attach.enabled);
            compare(symbol.systemName, "hourglass");
            driver.finishImport();
            tryVerify(() => !driver.importing);
            verify(attach.enabled);
            compare(symbol.systemName, "paperclip");
        }
    }
}
