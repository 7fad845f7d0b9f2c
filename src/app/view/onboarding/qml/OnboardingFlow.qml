// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Quillmarsh.Ui
import Quillmarsh.Speech
import Quillmarsh.Onboarding

// The first-run flow: one card with the header, the current step (scrolled to
// its top whenever the step changes) and the footer. Return is the default
// action (Continue, the package's main button, or Done); Escape does nothing:
// the flow ends only through Done.
FocusScope {
    id: flowView

    required property OnboardingModel viewModel
    // The step the flow opens at: 0, or 2 once onboarding was done before.
    property int initialStep: 0

    implicitWidth: 620
    implicitHeight: 620
    focus: true

    Component.onCompleted: viewModel.appear(initialStep)

    // Scrolls the step area the least that shows `target` whole (or its top,
    // when it is taller than the area).
    function reveal(target) {
        const flickable = scroller.contentItem
        const margin = 12
        const top = target.mapToItem(stepLoader, 0, 0).y
        const bottom = top + target.height
        const visible = scroller.availableHeight
        const most = Math.max(0, flickable.contentHeight - visible)
        let y = flickable.contentY
        if (bottom + margin > y + visible)
            y = bottom + margin - visible
        if (top - margin < y)
            y = top - margin
        flickable.contentY = Math.max(0, Math.min(most, y))
    }
    Component.onDestruction: viewModel.disappear()

    Keys.onPressed: event => {
        // While the licence sheet is up its own keys answer (it takes the focus);
        // a key that still reaches the flow must not start the install behind it.
        if (flowView.viewModel.showsVoiceTerms) {
            event.accepted = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
            return
        }
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            flowView.viewModel.defaultAction()
        }
    }

    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                flowView.viewModel.applicationActivated()
        }
    }

    QuillmarshFunctionalGlassModifier {
        id: card
        anchors.centerIn: parent
        width: Math.min(620, parent.width)
        height: Math.max(420, parent.height)
        cornerRadius: 24
        tint: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.045)

        contentItem: ColumnLayout {
            spacing: 0

            OnboardingHeader {
                Layout.fillWidth: true
                flow: flowView.viewModel
            }

            Basic.ScrollView {
                id: scroller
                objectName: "stepArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                clip: true

                // Scrolls the step so that `item`, when it is a part of the
                // step, shows whole, with a little room around it.
                function reveal(item) {
                    let inStep = false
                    for (let up = item; up; up = up.parent) {
                        if (up === stepLoader) {
                            inStep = true
                            break
                        }
                    }
                    if (!inStep)
                        return
                    const view = scroller.contentItem
                    const top = item.mapToItem(stepLoader, 0, 0).y - 12
                    const bottom = top + item.height + 24
                    if (top < view.contentY)
                        view.contentY = Math.max(0, top)
                    else if (bottom > view.contentY + view.height)
                        view.contentY = Math.min(Math.max(0, view.contentHeight - view.height), bottom - view.height)
                }

                // The control the keyboard moves to is brought into view.
                Connections {
                    target: flowView.Window.window
                    function onActiveFocusItemChanged() {
                        const focused = flowView.Window.window.activeFocusItem
                        if (focused)
                            scroller.reveal(focused)
                    }
                }
                // A step taller than the card (the package step in a window
                // under about 800 px) keeps its bar on screen, so the user sees
                // there is more below; the style's own bar shows only while
                // scrolling.
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    objectName: "stepScrollBar"
                    parent: scroller
                    x: scroller.width - width - 4
                    y: scroller.topPadding
                    height: scroller.availableHeight
                    policy: scroller.contentHeight > scroller.availableHeight ? Basic.ScrollBar.AlwaysOn
                                                                             : Basic.ScrollBar.AlwaysOff
                    contentItem: Rectangle {
                        implicitWidth: 6
                        radius: 3
                        color: QuillmarshPalette.inkTertiary
                        opacity: 0.7
                    }
                }

                Loader {
                    id: stepLoader
                    width: scroller.availableWidth
                    sourceComponent: flowView.viewModel.step === 0 ? welcome
                                   : flowView.viewModel.step === 1 ? permissions : packageStep
                    onLoaded: scroller.contentItem.contentY = 0
                }
            }

            OnboardingFooter {
                objectName: "footer"
                Layout.fillWidth: true
                // Scrolled content ends in a gap above the footer, never
                // cut at its edge as if it went on beneath it.
                Layout.topMargin: 8
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                flow: flowView.viewModel
            }
        }
    }

    Component {
        id: welcome
        Item {
            implicitHeight: welcomeStep.implicitHeight + 40
            WelcomeStep {
                id: welcomeStep
                x: 24; y: 20
                width: parent.width - 48
                flow: flowView.viewModel
            }
        }
    }
    Component {
        id: permissions
        Item {
            implicitHeight: permissionsStep.implicitHeight + 40
            PermissionsStep {
                id: permissionsStep
                x: 24; y: 20
                width: parent.width - 48
                flow: flowView.viewModel
            }
        }
    }
    Component {
        id: packageStep
        Item {
            implicitHeight: packageBody.implicitHeight + 40
            PackageStep {
                id: packageBody
                x: 24; y: 20
                width: parent.width - 48
                flow: flowView.viewModel
                // After the layout has taken the failure block in.
                onRevealRequested: target => Qt.callLater(flowView.reveal, target)
            }
        }
    }

    // The voice licence sheet over the card while it is asked for.
    Loader {
        anchors.fill: parent
        active: flowView.viewModel.showsVoiceTerms && flowView.viewModel.voiceTerms !== null
        // The sheet takes the keyboard: Return accepts and Escape closes it.
        focus: active
        onLoaded: item.forceActiveFocus()
        onActiveChanged: if (!active) flowView.forceActiveFocus()
        sourceComponent: FocusScope {
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.35)
            }
            SupertonicTermsSheet {
                anchors.centerIn: parent
                viewModel: flowView.viewModel.voiceTerms
            }
        }
    }
}
