// SPDX-License-Identifier: GPL-3.0-or-later
// The dubbing sheet's failure notice.
#include "DubbingServiceFixture.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "speech/view/DubbingViewModel.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeFileManager.h"

#include <QJsonObject>

#include <string>

namespace qm::test {
namespace {

class DubbingSheetFailure : public DubbingServiceFixture {
protected:
    FakeFileManager files;
};

// A failed prepare names its cause in every interface language: the cause the
// stage that failed carried, whatever words came with it, and the cause the
// helper's own words name, read as they arrive. A failure of no known cause
// reads as the sheet's own sentence.
TEST_F(DubbingSheetFailure, AFailureOfAKnownCauseReadsAsThatCause)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    // Another language's technical words, which name no cause.
    const QString words = u"Ошибка 0x7 в демультиплексоре"_qs;
    const std::vector<DubbingSegment> segments = transcription->result.segments;
    enum class Stage { media, transcription, translation };
    const auto failAt = [&](DubbingService& svc, Stage stage, std::optional<FailureCause> cause) {
        mediaPreparation->failure.reset();
        mediaPreparation->failureCause.reset();
        transcription->result.segments = segments;
        translation->failure.reset();
        switch (stage) {
        case Stage::media:
            mediaPreparation->failure = words;
            mediaPreparation->failureCause = cause;
            break;
        case Stage::transcription:
            transcription->result.segments.clear();
            transcription->result.progressNote = words;
            transcription->result.progressNoteCause = cause;
            break;
        case Stage::translation: translation->failure = CausedFailure{words, cause}; break;
        }
        runToEnd([&] { svc.prepare(media, u"ru"_qs, u"en"_qs, 2); });
    };
    const Stage stages[] = {Stage::media, Stage::transcription, Stage::translation};
    const QString ownSentence = u"Dubbing could not finish. The diagnostics report in Help & Feedback shows the "
                                u"technical details."_qs;
    DubbingService& svc = service(helper("exit 0\n"));
    DubbingViewModel model({&svc, &files, {}}, media);
    for (const char* language : interfaceLanguages) {
        const InterfaceLanguageScope scope(language);
        for (const Stage stage : stages) {
            for (const FailureCause cause : allFailureCauses()) {
                SCOPED_TRACE(std::string(language) + " stage " + std::to_string(int(stage)) + " "
                             + failureCauseRawValue(cause).toStdString());
                failAt(svc, stage, cause);
                ASSERT_EQ(svc.phase(), DubbingService::Phase::idle);
                EXPECT_EQ(model.errorText(), failureCauseText(cause));
            }
            SCOPED_TRACE(std::string(language) + " stage " + std::to_string(int(stage)) + " of no cause");
            failAt(svc, stage, std::nullopt);
            EXPECT_EQ(model.errorText(), localized(ownSentence));
        }
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " helper's words · " + cause.name);
            QJsonObject line;
            line.insert(u"error"_qs, cause.written(true));
            svc.applyProgressPayload(line);
            EXPECT_EQ(model.errorText(), cause.sentence());
        }
    }
}

} // namespace
} // namespace qm::test
