// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SpeechModelDownload.h"

#include <QStringList>

namespace qm::test {

// A download the test drives: `download` records the model and runs until
// the test calls `finish`, with the note the test set.
class FakeSpeechModelDownload final : public SpeechModelDownload {
public:
    void download(const QString& modelName) override
    {
        requested.append(modelName);
        downloading = true;
        emit changed();
    }
    bool isDownloading() const override { return downloading; }
    QString note() const override { return shownNote; }

    void setNote(const QString& note)
    {
        shownNote = note;
        emit changed();
    }
    void finish(const QString& failure = {})
    {
        downloading = false;
        shownNote = failure;
        emit changed();
        emit finished();
    }

    QStringList requested;
    bool downloading = false;
    QString shownNote;
};

} // namespace qm::test
