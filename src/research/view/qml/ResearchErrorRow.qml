// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quillmarsh.Research
import Quillmarsh.Ui

// The store's message under the header, with "Contact support" and "Dismiss".
QuillmarshStatusSurfaceModifier {
    id: row
    objectName: "researchErrorRow"

    required property ResearchWorkspaceViewModel viewModel

    tone: QuillmarshStatusTone.Danger
    cornerRadius: 12
    padding: 12

    contentItem: RowLayout {
        spacing: 10
        ResearchErrorNoticeView {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            message: row.viewModel.errorMessage
        }
        QuillmarshActionButtonStyle {
            Layout.alignment: Qt.AlignTop
            visible: row.viewModel.canContactSupport
            controlSize: ControlSize.Small
            text: qsTr("Contact support")
            onClicked: row.viewModel.contactSupport()
        }
        QuillmarshActionButtonStyle {
            objectName: "researchDismissError"
            Layout.alignment: Qt.AlignTop
            controlSize: ControlSize.Small
            text: qsTr("Dismiss")
            onClicked: row.viewModel.dismissError()
        }
    }
}
