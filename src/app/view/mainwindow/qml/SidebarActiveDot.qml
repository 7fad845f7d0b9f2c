// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Ui

// The green dot of a row whose section runs work. It pulses from full opacity
// to 0.35 and back (0.8 s each way) from the moment it is shown, unless reduce
// motion is on. Turning reduce motion on stops the pulse at full opacity;
// turning it off again leaves the dot steady until it is shown anew.
Rectangle {
    id: dot

    // What assistive technology reads: the looked-up "Active".
    property string label

    implicitWidth: 6
    implicitHeight: 6
    radius: 3
    color: QuillmarshPalette.success
    Accessible.role: Accessible.Indicator
    Accessible.name: label

    BlinkModifier {
        objectName: "pulse"
        active: true
    }
}
