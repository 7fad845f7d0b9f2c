// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSpeakerModelsSetup.h"
#include "LiveSpeakerModelsSetup.h"
#include "SectionFixture.h"
#include "SpeakerModelsCardModel.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/diarization/SpeakerServiceOverFakes.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "core/FailureCause.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

namespace qm {
namespace {

class SpeakerModelsCardModelTest : public test::SectionFixture {
protected:
    test::FakeSpeakerModelsSetup setup;

    ModelsPaneContext withSpeakers()
    {
        ModelsPaneContext c = context();
        c.speakerModels = &setup;
        return c;
    }
};

TEST_F(SpeakerModelsCardModelTest, WithoutTheSetupTheCardIsHiddenAndDoesNothing)
{
    SpeakerModelsCardModel card(context());
    EXPECT_FALSE(card.available());
    EXPECT_FALSE(card.canPrepare());
    card.prepare();
    card.refreshReadiness();
    EXPECT_TRUE(card.statusText().isEmpty());
}

// From missing through preparing to ready, and a failure that leaves the
// button for another try. The card is busy from the click on, until the
// preparation returns.
TEST_F(SpeakerModelsCardModelTest, TheCardFollowsThePreparation)
{
    test::Gate gate;
    setup.duringPrepare = [&gate] { gate.pass(); };
    SpeakerModelsCardModel card(withSpeakers());
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.sizeText().isEmpty()));
    EXPECT_EQ(card.sizeText(), u"33 MB"_qs);
    EXPECT_EQ(card.statusText(), u"Not installed · 33 MB download"_qs);
    EXPECT_EQ(card.prepareText(), u"Install"_qs);
    ASSERT_TRUE(card.canPrepare());
    card.prepare();
    EXPECT_TRUE(card.busy());
    EXPECT_EQ(card.statusText(), u"Preparing speaker models…"_qs);
    ASSERT_TRUE(gate.waitForHeld(1));

    setup.publish({true, false, u"Downloading speaker models…"_qs, {}});
    EXPECT_FALSE(card.canPrepare());
    EXPECT_EQ(card.statusText(), u"Downloading speaker models…"_qs);
    card.prepare(); // nothing while one runs
    EXPECT_EQ(setup.prepares.load(), 1);

    // The failure shows once the preparation has returned.
    setup.publish({false, false, u"Network down"_qs, u"Network down"_qs});
    EXPECT_TRUE(card.errorText().isEmpty());
    gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_EQ(card.errorText(), u"Network down"_qs);
    EXPECT_TRUE(card.canPrepare());

    setup.duringPrepare = [this] { setup.current = {false, true, u"Speaker detection ready."_qs, {}}; };
    card.prepare();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.busy()));
    EXPECT_EQ(setup.prepares.load(), 2);
    EXPECT_TRUE(card.ready());
    EXPECT_FALSE(card.canPrepare());
    EXPECT_EQ(card.statusText(), u"Speaker detection ready."_qs);
    EXPECT_TRUE(card.errorText().isEmpty());
    EXPECT_TRUE(card.installed());
}

// A failure the service knew the cause of reads as that cause in the
// interface language of the moment, whatever words the service kept; one of
// no known cause keeps the service's words.
TEST_F(SpeakerModelsCardModelTest, AFailureOfAKnownCauseReadsAsThatCauseInTheLanguageShownNow)
{
    SpeakerModelsCardModel card(withSpeakers());
    const QString russianWords = QString::fromUtf8("Сеть недоступна");
    for (const char* language : {"en", "ru", "es"}) {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
        for (FailureCause cause : allFailureCauses()) {
            setup.publish({false, false, {}, russianWords, cause});
            EXPECT_EQ(card.errorText(), failureCauseText(cause))
                << language << " " << qPrintable(failureCauseRawValue(cause));
        }
        setup.publish({false, false, {}, russianWords, std::nullopt});
        EXPECT_EQ(card.errorText(), russianWords) << language;
    }
    UserDefaults::standard().remove(SettingsKeys::uiLanguageRaw.name());
}

TEST_F(SpeakerModelsCardModelTest, AnInstalledPackIsLoadedNotDownloaded)
{
    setup.onDisk = {true, 32'521'035};
    SpeakerModelsCardModel card(withSpeakers());
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.installed()));
    EXPECT_EQ(card.statusText(), u"Installed · loads when a transcription asks for speakers"_qs);
    EXPECT_EQ(card.prepareText(), u"Load"_qs);

    // A manifest that releases nothing: no size is promised.
    setup.onDisk = {false, 0};
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(!card.installed()));
    EXPECT_EQ(card.statusText(), u"Not installed"_qs);
}

// The card over the diarization service itself: Install prepares the stored
// back end, downloading its pack, and the card shows the service's texts.
TEST_F(SpeakerModelsCardModelTest, InstallPreparesTheServiceAndShowsItsOutcome)
{
    test::SpeakerServiceOverFakes fakes;
    fakes.packs->installWork = [](SpeakerModelPacks::Pack, std::stop_token) { return u"/store"_qs; };
    DiarizationService& service = fakes.service;
    SettingsKeys::diarMethod.write(UserDefaults::standard(), QString::fromLatin1(SettingsKeys::diarMethodPipeline));

    LiveSpeakerModelsSetup live(service);
    ModelsPaneContext c = context();
    c.speakerModels = &live;
    SpeakerModelsCardModel card(c);
    QSignalSpy read(&card, &SpeakerModelsCardModel::changed);
    card.refreshReadiness();
    ASSERT_TRUE(QM_PUMP_UNTIL(read.count() > 0));
    EXPECT_FALSE(card.installed());
    ASSERT_TRUE(card.canPrepare());
    card.prepare();
    ASSERT_TRUE(QM_PUMP_UNTIL(card.ready() && !card.busy()));
    EXPECT_EQ(fakes.packs->installs.load(), 1);
    EXPECT_EQ(card.statusText(), u"Speaker detection ready."_qs);
    EXPECT_FALSE(card.canPrepare());
    work.drain();
    SettingsKeys::diarMethod.write(UserDefaults::standard(), QString::fromLatin1(SettingsKeys::diarMethodOffline));
}

} // namespace
} // namespace qm
