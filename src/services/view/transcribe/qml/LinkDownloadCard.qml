// SPDX-License-Identifier: GPL-3.0-or-later
import QtQuick
import Quillmarsh.Transcribe

// The card of a link whose audio is being fetched before it is transcribed.
DownloadStatusCard {
    id: card

    required property LinkDownloadCardModel viewModel

    visible: viewModel.shown
    tone: viewModel.tone
    symbol: viewModel.symbol
    header: viewModel.header
    status: viewModel.statusText
    statusIsDanger: viewModel.failed
    cancelShown: viewModel.cancelShown
    cancelTitle: qsTr("Cancel")
    onCancelClicked: viewModel.cancel()
}
