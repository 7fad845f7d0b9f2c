// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/view/MeetingBriefSheetWiring.h"

#include "llm/MeetingAssistant.h"
#include "llm/view/LlmViewModule.h"
#include "llm/view/MeetingSummaryViewModel.h"

#include <QUrl>

namespace qm {

void wireMeetingBriefSheet(MeetingAssistant& assistant, SpeechSynthesizerControl* speech, UserDefaults& defaults)
{
    LlmViewModule::registerTypes();
    // Wired again (a later application object of the same process): the new
    // sheet follows the new read-aloud router.
    delete assistant.sheet().viewModel;
    auto* viewModel = new MeetingSummaryViewModel(assistant, speech, defaults, &assistant);
    assistant.setSheet({QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Llm/qml/MeetingSummaryView.qml")), viewModel});
}

} // namespace qm
