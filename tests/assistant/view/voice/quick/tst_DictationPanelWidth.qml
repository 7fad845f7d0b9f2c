// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtTest
import Quillmarsh.Assistant

// The dictation panel is part of the composer from a width of 760 on, and only
// for a finite width; a narrower composer loses it at once.
Item {
    id: root
    width: 1300
    height: 120

    Item {
        id: card
        width: 900
        height: 60
        AssistantDictationStatusPanel {
            id: panel
            voiceModel: testVoiceModel
            composerWidth: card.width
        }
    }

    TestCase {
        name: "DictationPanelWidth"

        // Any QML warning on the way fails the case.
        function init() {
            failOnWarning(/.*/)
        }

        function test_theCardsWidth_data() {
            return [
                { tag: "exactly 760", width: 760, shown: true },
                { tag: "759.5", width: 759.5, shown: false },
                { tag: "wide", width: 1200, shown: true },
                { tag: "narrow", width: 320, shown: false },
            ]
        }
        function test_theCardsWidth(data) {
            card.width = data.width
            compare(panel.shown, data.shown)
            compare(panel.visible, data.shown)
        }

        function test_aWidthThatIsNotFinite_data() {
            return [
                { tag: "unknown", width: NaN },
                { tag: "infinite", width: Infinity },
            ]
        }
        function test_aWidthThatIsNotFinite(data) {
            verify(!panel.shownAt(data.width))
        }

        function test_narrowingRemovesItAtOnce() {
            card.width = 800
            verify(panel.visible)
            card.width = 759
            verify(!panel.visible)
            card.width = 760
            verify(panel.visible)
            compare(panel.width, 214)
        }
    }
}
