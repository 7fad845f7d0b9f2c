// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Onboarding

// A step's heading: bold 17, a heading for assistive technology. The heading
// of the step on screen takes the focus whenever the step changes; its name
// carries the step counter, since there is no announcement call to read it out.
Text {
    id: heading

    required property OnboardingModel flow
    required property int index

    readonly property bool current: flow.step === index

    font.pixelSize: 17
    font.bold: true
    color: QuillmarshPalette.ink
    wrapMode: Text.WordWrap
    verticalAlignment: Text.AlignVCenter
    activeFocusOnTab: true
    Accessible.role: Accessible.Heading
    Accessible.name: current ? flow.headingAccessibleName : text

    // A later step change has its own pass: only the step still on screen takes the focus.
    function takeFocus() {
        Qt.callLater(function () {
            if (heading.current)
                heading.forceActiveFocus()
        })
    }
    Component.onCompleted: takeFocus()
    Connections {
        target: heading.flow
        function onStepChanged() { heading.takeFocus() }
    }
}
