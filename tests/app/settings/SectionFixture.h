// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeRegionalPackInstaller.h"
#include "FakeSpeechPackDownloader.h"
#include "ModelsPaneContext.h"
#include "ModelsPaneJobs.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "base/WorkPool.h"
#include "support/fakes/FakeVoiceControl.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qm::test {

// The settings, job slots and fake services a part of the models pane works on.
class SectionFixture : public ::testing::Test {
protected:
    SectionFixture() { setLanguage("en"); }
    // The fakes outlive every reading or job a worker still runs: the pool,
    // declared last, drains first. Leaves English behind for the tests that
    // follow in this executable.
    ~SectionFixture() override { setLanguage("en"); }

    ModelsPaneContext context()
    {
        ModelsPaneContext c;
        c.settings = &settings;
        c.jobs = &jobs;
        c.regionalPacks = &regionalPacks;
        c.speechPacks = &speechPacks;
        c.voice = &voice;
        c.work = &work;
        return c;
    }
    static void setLanguage(const char* code)
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(code));
    }
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    ModelsPaneJobs jobs;
    FakeRegionalPackInstaller regionalPacks;
    FakeSpeechPackDownloader speechPacks;
    FakeVoiceControl voice;
    // The pane's pool, with room for a test that holds a few jobs while others go on.
    WorkPool work{4};
};

} // namespace qm::test
