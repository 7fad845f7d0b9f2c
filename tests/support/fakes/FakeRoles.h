// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AppContext.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"
#include "support/fakes/FakeAskBarControl.h"
#include "support/fakes/FakeAssistantToolsControl.h"
#include "support/fakes/FakeCrashReporting.h"
#include "support/fakes/FakeDictationControl.h"
#include "support/fakes/FakeFastSpeechControl.h"
#include "support/fakes/FakeHelpWindowControl.h"
#include "support/fakes/FakeLanguageModelControl.h"
#include "support/fakes/FakeListeningControl.h"
#include "support/fakes/FakeLiveCaptionsControl.h"
#include "support/fakes/FakeMediaKeyControl.h"
#include "support/fakes/FakeNotesStore.h"
#include "support/fakes/FakePasteControl.h"
#include "support/fakes/FakePhoneLinkControl.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/fakes/FakeResourcePressureMonitoring.h"
#include "support/fakes/FakeSourcesControl.h"
#include "support/fakes/FakeSpeechServerControl.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "support/fakes/FakeSystemAudioCaptureControl.h"
#include "support/fakes/FakeTechnicalRecordControl.h"
#include "support/fakes/FakeTemporaryFileSweeper.h"
#include "support/fakes/FakeTranscriptHistory.h"
#include "support/fakes/FakeTranscriptionControl.h"
#include "support/fakes/FakeVoiceControl.h"
#include "support/fakes/FakeVoiceTriggerControl.h"

namespace qm::test {

// One fake for every role of `AppContext`, all writing to one journal, so a
// test sees which calls reached which role and in what order.
struct FakeRoles {
    // Must stay the first member: members are initialised in the order they are declared, and
    // every fake below takes this pointer in its own initialiser. Declared later, it would be read
    // before it was constructed.
    std::shared_ptr<QStringList> journal = std::make_shared<QStringList>();
    // Each fake is held by its concrete type, so a test can reach the fields and helpers that the
    // role's interface does not have. A fake that a test puts in place of one of these must also
    // be built with `journal`, or its calls do not show up among the others.
    std::shared_ptr<FakeAdaptiveSetupControl> adaptiveSetup = std::make_shared<FakeAdaptiveSetupControl>(journal);
    std::shared_ptr<FakeAskBarControl> askBar = std::make_shared<FakeAskBarControl>(journal);
    std::shared_ptr<FakeAssistantToolsControl> assistantTools = std::make_shared<FakeAssistantToolsControl>(journal);
    std::shared_ptr<FakeCrashReporting> crashReporting = std::make_shared<FakeCrashReporting>(journal);
    std::shared_ptr<FakeDictationControl> dictation = std::make_shared<FakeDictationControl>(journal);
    std::shared_ptr<FakeFastSpeechControl> fastSpeech = std::make_shared<FakeFastSpeechControl>(journal);
    std::shared_ptr<FakeHelpWindowControl> helpWindow = std::make_shared<FakeHelpWindowControl>(journal);
    // A shutdown or a chat generation does not finish by itself: the callback waits in this fake
    // until the test calls `pendingShutdown` or answers the generation, unless `answer` is set.
    std::shared_ptr<FakeLanguageModelControl> languageModel = std::make_shared<FakeLanguageModelControl>(journal);
    std::shared_ptr<FakeListeningControl> listening = std::make_shared<FakeListeningControl>(journal);
    std::shared_ptr<FakeLiveCaptionsControl> liveCaptions = std::make_shared<FakeLiveCaptionsControl>(journal);
    std::shared_ptr<FakeMediaKeyControl> mediaKeys = std::make_shared<FakeMediaKeyControl>(journal);
    // A flush likewise stays open until the test calls `pendingFlush` with true or false, so code
    // that waits for the notes to be saved goes no further before that.
    std::shared_ptr<FakeNotesStore> notes = std::make_shared<FakeNotesStore>(journal);
    std::shared_ptr<FakePasteControl> paste = std::make_shared<FakePasteControl>(journal);
    std::shared_ptr<FakePhoneLinkControl> phoneLink = std::make_shared<FakePhoneLinkControl>(journal);
    std::shared_ptr<FakeProductHealthControl> productHealth = std::make_shared<FakeProductHealthControl>(journal);
    // This role is filled by the speech synthesizer fake, not by `FakeReadAloudControl`, although
    // the field is named `readAloud`.
    std::shared_ptr<FakeSpeechSynthesizerControl> readAloud = std::make_shared<FakeSpeechSynthesizerControl>(journal);
    std::shared_ptr<FakeResourcePressureMonitoring> pressureMonitor =
        std::make_shared<FakeResourcePressureMonitoring>(journal);
    std::shared_ptr<FakeSourcesControl> sources = std::make_shared<FakeSourcesControl>(journal);
    std::shared_ptr<FakeSpeechServerControl> speechServer = std::make_shared<FakeSpeechServerControl>(journal);
    std::shared_ptr<FakeSystemAudioCaptureControl> systemAudio =
        std::make_shared<FakeSystemAudioCaptureControl>(journal);
    std::shared_ptr<FakeTechnicalRecordControl> technicalRecord =
        std::make_shared<FakeTechnicalRecordControl>(journal);
    std::shared_ptr<FakeTemporaryFileSweeper> temporaryFiles = std::make_shared<FakeTemporaryFileSweeper>(journal);
    std::shared_ptr<FakeTranscriptHistory> history = std::make_shared<FakeTranscriptHistory>(journal);
    std::shared_ptr<FakeTranscriptionControl> transcription = std::make_shared<FakeTranscriptionControl>(journal);
    std::shared_ptr<FakeVoiceControl> voice = std::make_shared<FakeVoiceControl>(journal);
    std::shared_ptr<FakeVoiceTriggerControl> voiceTrigger = std::make_shared<FakeVoiceTriggerControl>(journal);

    // Any of the fakes could answer, since they share one journal; `askBar` is merely the one
    // asked. After `dictation->start()` and then `paste->pasteIntoFrontApp(text)`, the list holds
    // the dictation entry before the paste entry.
    QStringList calls() const { return askBar->calls(); }
    // Clears the shared journal for all roles at once, typically after the setup steps of a test.
    // What the fakes keep in their own fields, such as `paste->pasted` or `productHealth->events`,
    // is not touched.
    void clearCalls() { askBar->clearCalls(); }

    // A context in which every role is one of these fakes.
    AppContext context() const
    {
        // The context shares ownership of the fakes: it holds the same objects, not copies, so a
        // field set through `FakeRoles` after this call is still seen by code using the context,
        // and the fakes live on if the context outlasts this struct.
        AppContext c;
        // A new role needs both a member above and an assignment here; without the assignment the
        // context would not receive the fake, and its calls would be absent from the journal.
        c.adaptiveSetup = adaptiveSetup;
        c.askBar = askBar;
        c.assistantTools = assistantTools;
        c.crashReporting = crashReporting;
        c.dictation = dictation;
        c.fastSpeech = fastSpeech;
        c.helpWindow = helpWindow;
        c.languageModel = languageModel;
        c.listening = listening;
        c.liveCaptions = liveCaptions;
        c.mediaKeys = mediaKeys;
        c.notes = notes;
        c.paste = paste;
        c.phoneLink = phoneLink;
        c.productHealth = productHealth;
        c.readAloud = readAloud;
        c.pressureMonitor = pressureMonitor;
        c.sources = sources;
        c.speechServer = speechServer;
        c.systemAudio = systemAudio;
        c.technicalRecord = technicalRecord;
        c.temporaryFiles = temporaryFiles;
        c.history = history;
        c.transcription = transcription;
        c.voice = voice;
        c.voiceTrigger = voiceTrigger;
        // Each call builds a fresh context around the same fakes, so two contexts from one
        // `FakeRoles` share state and journal. Separate state needs a separate `FakeRoles`.
        return c;
    }
};

} // namespace qm::test
