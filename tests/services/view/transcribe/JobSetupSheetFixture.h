// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "services/view/transcribe/JobSetupSheetModel.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeJobSheetWindow.h"
#include "support/fakes/FakeSpeakerPreparation.h"
#include "support/fakes/FakeSpeechModelDownload.h"
#include "support/fakes/FakeSpeechModelInventory.h"

#include <gtest/gtest.h>

namespace qm {


// Builds the job setup sheet's model over fakes for the tests that derive from this fixture. A
// test writes a setting or a fake's field, then asks the sheet what it shows. The two identifiers
// are the catalog's keys and also the values that tests store as the chosen Whisper model.
inline const auto smallWhisper = u"openai_whisper-small_216MB"_qs;
inline const auto turboWhisper = u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs;

// The sheet over in-memory settings, a staged job and a catalog with two
// Whisper entries; the inventory starts unverified with nothing installed.
class JobSetupSheetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The interface language lives in the standard store, not in the defaults member, so it
        // can outlast a test; the English texts expected depend on this write.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        inventory.catalog.insert(smallWhisper, {u"Whisper Small · 216 MB"_qs, u"Fast speech recognition"_qs});
        inventory.catalog.insert(turboWhisper, {u"Whisper Large v3 Turbo · 632 MB"_qs, u"Maximum speech accuracy"_qs});
    }

    InMemoryUserDefaults defaults;
    test::FakeJobSheetWindow window;
    test::FakeSpeechModelInventory inventory;
    test::FakeSpeakerPreparation speakers;
    test::FakeAdaptiveSetupControl setup;
    test::FakeSpeechModelDownload download;
    // Declared last: it works on the members above, so they must be constructed before it and
    // destroyed after it.
    JobSetupSheetModel sheet{window, defaults, inventory, speakers, setup, download};
};

} // namespace qm
