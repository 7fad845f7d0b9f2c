// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Onboarding

// A step's heading row: the step's icon tile beside its heading, both centred
// on one line. Anchored rather than laid out by a RowLayout: a layout sizes a
// wrapping heading from its width at the first pass (none yet, a word a line)
// and keeps that height once the width arrives, so the heading hung over the
// text below it until the language changed. Here the heading's height always
// follows its current width.
Item {
    id: row

    required property OnboardingModel flow
    required property int index
    required property string title
    // The 44 × 44 tile at the leading end.
    required property Component tile

    implicitHeight: Math.max(tileLoader.height, heading.implicitHeight)

    Loader {
        id: tileLoader
        width: 44
        height: 44
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: row.tile
    }
    StepHeading {
        id: heading
        anchors.left: tileLoader.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        flow: row.flow
        index: row.index
        text: row.title
    }
}
