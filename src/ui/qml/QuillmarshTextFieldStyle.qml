// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Templates as T
import Quillmarsh.Ui

// The shared text input: a plain field in a rounded surfaceRaised box whose
// border turns into a 1.5-point accent line, at once, while the field has
// keyboard focus (a 1-point hairline otherwise). The text is always 13-point
// regular in ink, whatever font the surrounding view sets. A disabled field
// keeps the same box.
T.TextField {
    id: control

    readonly property bool focused: activeFocus

    font.family: Qt.application.font.family
    font.pixelSize: 13
    font.weight: Font.Normal
    font.italic: false
    color: QuillmarshPalette.ink
    placeholderTextColor: QuillmarshPalette.inkTertiary
    selectionColor: Qt.rgba(QuillmarshPalette.accent.r, QuillmarshPalette.accent.g, QuillmarshPalette.accent.b, 0.35)
    selectedTextColor: QuillmarshPalette.ink
    verticalAlignment: TextInput.AlignVCenter
    leftPadding: 11
    rightPadding: 11
    topPadding: 9
    bottomPadding: 9
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding, 120)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    Text {
        objectName: "placeholder"
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        visible: control.length === 0 && control.preeditText === ""
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        // A placeholder longer than the field (Spanish and Russian run
        // longest) first gives up to two points of its size, then is elided.
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: control.font.pixelSize - 2
        elide: Text.ElideRight
    }

    background: Rectangle {
        objectName: "inputSurface"
        radius: 10
        color: QuillmarshPalette.surfaceRaised
        border.width: control.focused ? 1.5 : 1
        border.color: control.focused ? QuillmarshPalette.accent : QuillmarshPalette.hairline
    }

    // The accent border shows any focus; the ring adds where Tab brought it.
    QuillmarshFocusRing {
        cornerRadius: 10
        textField: control
    }
}
