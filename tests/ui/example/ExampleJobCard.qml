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
}
