// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComposerVoiceTexts.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace ComposerVoiceTexts;
using Mic = MicrophoneState;
using Dictation = DictationState;

// Names both an engine and a model file and carries no cause of its own, so it is replaced while
// model names are hidden and shown word for word otherwise.
const QString technical = u"whisper.cpp could not open ggml-large-v3.bin"_qs;

TEST(ComposerVoiceTextsTest, TheMicrophoneTable)
{
    // The expected texts are English, so this table relies on the interface language being English
    // when it runs. The other tests here that change the language must not leave theirs behind.
    const struct {
        Mic state;
        CausedFailure failure;
        const char* symbol;
        QString label;
        QString status;
    } cases[] = {
        {Mic::idle, {}, "mic.fill", u"Dictate locally"_qs,
         u"Return to send · Shift-Return for a new line · « / » — quick commands · mic — say it aloud"_qs},
        {Mic::recording, {}, "stop.fill", u"Stop and transcribe"_qs, u"Recording microphone locally…"_qs},
        {Mic::transcribing, {}, "waveform", u"Transcribing locally"_qs, u"Transcribing voice locally…"_qs},
        {Mic::failed, {u"Recording was too short."_qs}, "mic.fill", u"Recording was too short."_qs,
         u"Recording was too short."_qs},
    };
    // A failure shows the same words as label and as status, and the symbol of the idle button,
    // since the next press records again. "Recording was too short." names no engine, so it passes
    // unchanged although model names are hidden.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.symbol);
        EXPECT_EQ(microphoneSymbol(item.state), QString::fromLatin1(item.symbol));
        EXPECT_EQ(microphoneLabel(item.state, item.failure, false), item.label);
        EXPECT_EQ(voiceStatusText(item.state, item.failure, false), item.status);
    }
}

// With model names off a failure naming an engine or a model file reads as
// one plain sentence, in the label too; the app's own sentences stay.
TEST(ComposerVoiceTextsTest, TechnicalFailuresAreReplacedOnlyWhileModelNamesAreHidden)
{
    const QString noSpeech = u"No speech was heard. Check the microphone chosen in Settings, then try again."_qs;
    // Three rules in order. With model names shown, the message is passed on as it came. With them
    // hidden, a known cause decides the sentence, even over words that name an engine. Without a
    // cause, words naming an engine or a model file are replaced and other words stay. So
    // `technical` with `noSpeech` reads as the no-speech advice when hidden and as itself when
    // shown.
    const struct {
        CausedFailure failure;
        bool showModelNames;
        QString shown;
    } cases[] = {
        {{technical}, false, u"Speech model could not be prepared."_qs},
        {{technical}, true, technical},
        // A known cause says what to do about it; with model names shown the
        // failing part's own words name the engine too.
        {{u"No speech was recognized."_qs, FailureCause::noSpeech}, false, noSpeech},
        {{technical, FailureCause::noSpeech}, false, noSpeech},
        {{technical, FailureCause::noSpeech}, true, technical},
        // Words alone are never read for a cause.
        {{u"No speech was recognized."_qs}, false, u"No speech was recognized."_qs},
        {{u"Chosen microphone — unavailable"_qs}, false, u"Chosen microphone — unavailable"_qs},
    };
    for (const auto& item : cases) {
        // Two rows can share a message and differ only in cause or setting, so the trace spells
        // out all three.
        SCOPED_TRACE(item.failure.message.toStdString() + (item.failure.cause ? " caused" : "")
                     + (item.showModelNames ? " shown" : " hidden"));
        // The status row and the button's label are held to the same text, so a replaced name
        // cannot still appear in the other.
        EXPECT_EQ(voiceStatusText(Mic::failed, item.failure, item.showModelNames), item.shown);
        EXPECT_EQ(microphoneLabel(Mic::failed, item.failure, item.showModelNames), item.shown);
    }
}

// Every known cause the microphone's failure carries reads as that cause's
// sentence in the interface language, in the label too, whatever the words
// it came with: the failing part's own, another language's, or none.
TEST(ComposerVoiceTextsTest, AFailureOfAKnownCauseReadsAsThatCause)
{
    // Runs every combination of language, cause and wording. The expected sentence is asked for
    // inside the loops because it depends on the language in force at that moment.
    for (const char* language : test::interfaceLanguages) {
        // Lives for one turn of the outer loop, so the texts and the expected sentences below are
        // read under the same language.
        const test::InterfaceLanguageScope scope(language);
        for (const test::FailureCauseCase& item : test::failureCauseCases()) {
            // The empty string matters as much as the others: a failure that has a cause but no
            // words must still show a sentence.
            for (const QString& words : {item.written(true), u"Die Aufnahme ist fehlgeschlagen."_qs, QString()}) {
                SCOPED_TRACE(std::string(language) + " · " + item.name + " · " + words.toStdString());
                const CausedFailure failure{words, item.cause};
                EXPECT_EQ(voiceStatusText(Mic::failed, failure, false), item.sentence());
                EXPECT_EQ(microphoneLabel(Mic::failed, failure, false), item.sentence());
            }
        }
    }
}

// Title, detail and tone come from three separate functions, and each row pins all three, so a
// state cannot pair one state's words with another's colour.
TEST(ComposerVoiceTextsTest, TheDictationPanelTable)
{
    // Passed in as a finished name, the functions do not look it up. It serves as the title while
    // dictation is idle; the other states have titles of their own.
    const QString key = u"Right Alt"_qs;
    using Blocker = DictationControl::Blocker;
    // The blocker is varied only in the `permissionNeeded` rows; the running and idle rows all
    // pass `permission`. Readiness decides between the two idle rows: ready gives "hold and speak"
    // in the success tone, not ready gives "Hotkey is not ready" in the warning tone.
    const struct {
        Dictation state;
        Blocker blocker;
        bool ready;
        QString title;
        QString detail;
        QuillmarshStatusTone tone;
    } cases[] = {
        {Dictation::idle, Blocker::permission, true, key, u"hold and speak"_qs, QuillmarshStatusTone::Success},
        {Dictation::idle, Blocker::permission, false, key, u"Hotkey is not ready"_qs, QuillmarshStatusTone::Warning},
        {Dictation::listening, Blocker::permission, true, u"Global dictation is recording"_qs,
         u"Release to insert text"_qs, QuillmarshStatusTone::Danger},
        {Dictation::transcribing, Blocker::permission, true, u"Global dictation is transcribing"_qs,
         u"Processing locally…"_qs, QuillmarshStatusTone::Warning},
        {Dictation::permissionNeeded, Blocker::permission, false, u"Dictation needs permission"_qs,
         u"Open Settings to finish setup"_qs, QuillmarshStatusTone::Danger},
        // A dictation that could not start for want of a sound server or a
        // microphone names that, never a permission.
        {Dictation::permissionNeeded, Blocker::soundServerUnreachable, true, u"No sound server"_qs,
         u"Start the desktop's sound service"_qs, QuillmarshStatusTone::Danger},
        {Dictation::permissionNeeded, Blocker::microphoneUnavailable, true, u"Microphone unavailable"_qs,
         u"Choose another in Settings"_qs, QuillmarshStatusTone::Danger},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.title.toStdString() + (item.ready ? " ready" : " not ready"));
        EXPECT_EQ(dictationTitle(item.state, item.blocker, key), item.title);
        EXPECT_EQ(dictationDetail(item.state, item.blocker, item.ready), item.detail);
        // The tone takes no blocker, so a missing grant, an absent sound server and an unavailable
        // microphone share the danger tone. The last two rows are ready and still show it, so
        // readiness does not soften a blocked dictation.
        EXPECT_EQ(dictationStatusColor(item.state, item.ready), item.tone);
    }
    // A running dictation reads the same whether or not the hotkey is ready.
    EXPECT_EQ(dictationDetail(Dictation::listening, Blocker::permission, false), u"Release to insert text"_qs);
    // The same tone as the table's row for a ready hotkey.
    EXPECT_EQ(dictationStatusColor(Dictation::transcribing, false), QuillmarshStatusTone::Warning);
}

// The text functions take no language argument; they follow the one in the standard defaults,
// which is why the test writes there.
TEST(ComposerVoiceTextsTest, TheTextsFollowTheInterfaceLanguage)
{
    UserDefaults& defaults = UserDefaults::standard();
    // One text of each kind: a fixed status, the sentence that replaces a technical failure, and a
    // dictation detail.
    const struct {
        const char* language;
        QString recording;
        QString replaced;
        QString ready;
    } cases[] = {
        {"ru", u"Локальная запись с микрофона…"_qs, u"Не удалось подготовить речевую модель."_qs,
         u"удерживайте и говорите"_qs},
        {"es", u"Grabando el micrófono localmente…"_qs, u"No se pudo preparar el modelo de voz."_qs,
         u"mantén pulsado y habla"_qs},
    };
    // The language is switched between calls in one process, so a text kept from the previous turn
    // would show up as the wrong language.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.language);
        SettingsKeys::uiLanguageRaw.write(defaults, QString::fromLatin1(item.language));
        EXPECT_EQ(voiceStatusText(Mic::recording, {}, false), item.recording);
        // Model names are hidden here, so the English words of `technical` must give way to the
        // translated sentence.
        EXPECT_EQ(voiceStatusText(Mic::failed, {technical}, false), item.replaced);
        EXPECT_EQ(dictationDetail(Dictation::idle, DictationControl::Blocker::permission, true), item.ready);
    }
    // The defaults outlive this test, and the tables above expect English. The checks in the loop
    // are `EXPECT`s, which do not end the test, so this line is reached even when one of them
    // fails.
    SettingsKeys::uiLanguageRaw.write(defaults, u"en"_qs);
}

} // namespace
} // namespace qm
