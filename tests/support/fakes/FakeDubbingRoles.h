// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "core/roles/CausedFailureError.h"
#include "core/roles/DubbingMediaPreparation.h"
#include "core/roles/DubbingTranscription.h"
#include "core/roles/SubtitleBatchTranslation.h"
#include "support/fakes/CallRecorder.h"

#include <QRegularExpression>

#include <functional>
#include <stdexcept>

namespace qm::test {

// The transcription service as a test scripts it: the segments and labels the
// test sets, read back from the settings the pipeline put in place (the test
// checks them in `onTranscribe`). Any thread.
class FakeDubbingTranscription final : public DubbingTranscription, public CallRecorder {
public:
    explicit FakeDubbingTranscription(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("dubbingTranscription", journal)
    {
    }
    Result result{true, false, {}, {}, QStringLiteral("done")};
    std::function<void()> onTranscribe;

    Result transcribeWithSpeakers(const QString& audioPath, const QString& title, std::stop_token stop) override
    {
        record(QStringLiteral("transcribe %1 %2").arg(audioPath, title));
        if (onTranscribe)
            onTranscribe();
        throwIfCancelled(stop);
        return result;
    }
};

// The media preparer: the file is used in place, or a failure the test chose
// (a CausedFailureError when it has a cause, as the real preparer's is).
class FakeDubbingMediaPreparation final : public DubbingMediaPreparation, public CallRecorder {
public:
    explicit FakeDubbingMediaPreparation(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("dubbingMedia", journal)
    {
    }
    std::optional<QString> failure;
    std::optional<FailureCause> failureCause;
    std::optional<QString> temporary;

    Prepared prepare(const QString& mediaPath, const StatusCallback& status, std::stop_token stop) override
    {
        record(QStringLiteral("prepare"));
        throwIfCancelled(stop);
        if (status)
            status(QStringLiteral("Reading media\u2026"));
        if (failure && failureCause)
            throw CausedFailureError({*failure, failureCause});
        if (failure)
            throw std::runtime_error(failure->toStdString());
        return Prepared{temporary.value_or(mediaPath), mediaPath, temporary};
    }
    void cleanup(const Prepared& prepared) override
    {
        record(QStringLiteral("cleanup %1").arg(prepared.temporaryURL.value_or(QString())));
    }
};

// The batch translator: every block's text prefixed with the target code, or
// the document the test sets; `untranslated` as the test sets; or the failure
// the test sets.
class FakeSubtitleBatchTranslation final : public SubtitleBatchTranslation, public CallRecorder {
public:
    explicit FakeSubtitleBatchTranslation(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("subtitleTranslation", journal)
    {
    }
    bool installed = true;
    std::optional<QString> reply;
    std::vector<int> untranslated;
    std::optional<CausedFailure> failure;

    bool isBuiltInModelInstalled() const override { return installed; }
    Result translate(const QString& srt, const std::optional<QString>& sourceLanguage, const QString& targetLanguage,
                     const ProgressCallback& progress, const FallbackCallback&, std::stop_token stop) override
    {
        record(QStringLiteral("translate %1>%2").arg(sourceLanguage.value_or(QStringLiteral("none")), targetLanguage));
        throwIfCancelled(stop);
        if (progress)
            progress(0, 1);
        if (failure)
            throw CausedFailureError(*failure);
        if (reply)
            return {*reply, untranslated};
        QStringList blocks = srt.split(QStringLiteral("\n\n"));
        for (QString& block : blocks) {
            QStringList lines = block.split(QLatin1Char('\n'));
            if (lines.size() >= 3)
                lines[2] = QStringLiteral("[%1] ").arg(targetLanguage) + lines[2];
            block = lines.join(QLatin1Char('\n'));
        }
        return {blocks.join(QStringLiteral("\n\n")), untranslated};
    }
};

} // namespace qm::test
