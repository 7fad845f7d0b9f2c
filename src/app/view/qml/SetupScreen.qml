// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.App
import Quillmarsh.Onboarding
import Quillmarsh.Ui

// The first-run setup: the onboarding flow over the application background.
Item {
    id: screen

    required property RootViewModel rootModel
    // The onboarding flow opens here: 0, or 2 once onboarding was done.
    readonly property int initialStep: rootModel.onboardingInitialStep

    Accessible.role: Accessible.Pane
    Accessible.name: qsTr("Quillmarsh setup")

    WindowChromeKiller {
        registersMainWindow: true
    }

    Rectangle {
        anchors.fill: parent
        color: QuillmarshPalette.canvas
    }

    LiquidGlassAppBackground {
        anchors.fill: parent
    }

    // The onboarding flow's place, inset by 24 on every side.
    Item {
        anchors.fill: parent
        anchors.margins: 24

        Loader {
            objectName: "onboardingFlow"
            anchors.fill: parent
            active: screen.rootModel.onboarding !== null
            focus: true
            sourceComponent: OnboardingFlow {
                viewModel: screen.rootModel.onboarding
                initialStep: screen.initialStep
            }
        }

        // Without a flow to host (a host that made none), the setup's title.
        Text {
            anchors.centerIn: parent
            visible: screen.rootModel.onboarding === null
            text: qsTr("Quillmarsh setup")
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: QuillmarshPalette.ink
        }
    }
}
