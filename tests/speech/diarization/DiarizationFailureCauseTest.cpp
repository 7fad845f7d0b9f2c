// SPDX-License-Identifier: GPL-3.0-or-later
// The cause of a failed speaker-model preparation, as the service publishes it.
#include "core/settings/SettingsKeys.h"
#include "models/RegionalModelDownloader.h"
#include "platform/UserDefaults.h"
#include "platform/http/HttpError.h"
#include "speech/diarization/SpeakerServiceOverFakes.h"
#include "speech/server/SpeechTelemetry.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace qm::test {
namespace {

using Pack = SpeakerModelPacks::Pack;

class DiarizationFailureCause : public ::testing::Test {
protected:
    void SetUp() override { SettingsKeys::showModelNames.write(UserDefaults::standard(), false); }
    void TearDown() override
    {
        SettingsKeys::diarMethod.write(UserDefaults::standard(), QString::fromLatin1(SettingsKeys::diarMethodOffline));
        SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    }

    SpeechTelemetry telemetry; // drops every event

    // The state both routes publish when their pack's download throws what `fail` throws.
    std::vector<DiarizationService::Published> failedPreparations(const std::function<void()>& fail)
    {
        SpeakerServiceOverFakes fakes;
        fakes.packs->installWork = [fail](Pack, std::stop_token) -> QString {
            fail();
            return {};
        };
        DiarizationService::Dependencies dependencies = fakes.dependencies();
        dependencies.telemetry = &telemetry;
        DiarizationService service(dependencies);
        std::vector<DiarizationService::Published> published;
        SettingsKeys::diarMethod.write(UserDefaults::standard(), QString::fromLatin1(SettingsKeys::diarMethodOffline));
        EXPECT_FALSE(service.prepareFromSettings());
        published.push_back(service.published());
        SettingsKeys::diarMethod.write(UserDefaults::standard(), QString::fromLatin1(SettingsKeys::diarMethodPipeline));
        EXPECT_FALSE(service.prepareFromSettings());
        published.push_back(service.published());
        return published;
    }
};

// A failed download names its cause in every interface language, with the
// cause beside the words for users, so that a surface need not read them; a
// failure of no known cause publishes none and says the detection is not ready.
TEST_F(DiarizationFailureCause, AFailedPreparationPublishesItsCause)
{
    struct Case {
        std::string name;
        std::function<void()> fail;
        std::optional<FailureCause> cause;
    };
    for (const char* language : interfaceLanguages) {
        const InterfaceLanguageScope scope(language);
        std::vector<Case> cases{
            {"the connection lost", [] { throw HttpError(HttpError::Kind::ConnectionLost); }, FailureCause::noNetwork},
            {"the host refused", [] { throw RegionalModelDownloader::DownloadError::httpStatus(403); },
             FailureCause::downloadRefused},
            {"no cause", [] { throw std::runtime_error("onnxruntime: invalid graph"); }, std::nullopt},
        };
        for (const FailureCauseCase& known : failureCauseCases())
            cases.push_back({known.name, [words = known.written(true)] { throw std::runtime_error(words.toStdString()); },
                             known.cause});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " · " + c.name);
            for (const DiarizationService::Published& state : failedPreparations(c.fail)) {
                EXPECT_EQ(state.lastErrorCause, c.cause);
                EXPECT_EQ(state.note, state.lastError.value_or(QString()));
                EXPECT_EQ(state.lastError,
                          c.cause ? failureCauseText(*c.cause) : localized(u"speaker detection is not ready"_qs));
                EXPECT_FALSE(state.isReady);
            }
        }
    }
}

} // namespace
} // namespace qm::test
