// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Layouts
import Quillmarsh.Ui
import QuillmarshTest.Example

// A view written the way every view is: layout only, bound to its view model.
QuillmarshStatusSurfaceModifier {
    id: card

    required property ExampleJobViewModel viewModel

    tone: viewModel.tone
    cornerRadius: 14
    padding: 14

    ColumnLayout {
        spacing: 10

        RowLayout {
            spacing: 12

            QuillmarshNoticeIcon {
                systemName: "waveform"
                tone: card.viewModel.tone
            }
            QuillmarshSectionHeading {
                objectName: "heading"
                title: card.viewModel.title
                subtitle: card.viewModel.note
                Layout.fillWidth: true
            }
            LiquidGhostButtonStyle {
                objectName: "cancelButton"
                text: card.viewModel.cancelTitle
                role: ButtonRole.Cancel
                enabled: card.viewModel.canCancel
                onClicked: card.viewModel.cancel()
            }
        }

        // One row per step of the list model; the delegate reads its roles
        // as required properties.
        Repeater {
            objectName: "steps"
            model: card.viewModel.steps

            delegate: RowLayout {
                id: step

                required property string title
                required property bool done

                spacing: 8
                SymbolImage {
                    systemName: step.done ? "checkmark.circle.fill" : "circle"
                    size: 14
                    color: step.done ? QuillmarshPalette.success : QuillmarshPalette.inkTertiary
                }
                Text {
                    text: step.title
                    font.pixelSize: 13
                    color: QuillmarshPalette.inkSecondary
                }
            }
        }
    }
}
