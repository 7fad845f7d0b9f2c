// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TranscriptionControl.h"

namespace qm {

// No transcription service: there is no model to prepare, so preparing is done
// at once; nothing is transcribed or saved, and no note is kept.
class NullTranscriptionControl final : public NullRole<TranscriptionControl> {
public:
    NullTranscriptionControl() : NullRole(QStringLiteral("Transcription")) {}
    void prepareSpeechModel(std::function<void()> done) override
    {
        noteUse();
        done();
    }
    void loadModel(const QString&, bool, bool, NoteRelay, std::stop_token) override { noteUse(); }
    bool transcribeMedia(const QString&, std::stop_token) override { return noted(false); }
    bool transcribeLink(const QString&, std::stop_token) override { return noted(false); }
    void exportSRT(const QString&) override { noteUse(); }
    QString transcribe(std::vector<float>, const QString&, bool, std::optional<LanguageChoice>, bool, bool,
                       std::stop_token) override
    {
        return noted(QString());
    }
    void setProgressNote(const QString&) override { noteUse(); }
};

} // namespace qm
