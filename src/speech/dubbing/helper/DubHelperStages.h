// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/dubbing/helper/DubHelperVoices.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace qm::dubhelper {

// What the helper was asked to do.
struct StageRequest {
    QString project;
    QString stage;
    QString sourceLanguage;
    QString targetLanguage;
    std::optional<QString> audio;
    // The installed neural voice pack, when the app found one: its graph
    // folder and the folder of its style files.
    std::optional<QString> voicePack;
    std::optional<QString> voiceStyles;
};

// Speaks one text with a voice into mono samples at the working rate.
using Speaker = std::function<std::vector<float>(const QString& text, const QString& voice)>;
// Hands one progress line to the app.
using Progress = std::function<void(const QJsonObject& line)>;

// prepare: the reference excerpts and refs.json, and every slot refitted to
// the time until the next cue. Throws on failure.
void runPrepare(const StageRequest& request, const Progress& progress);
// render: every cue without line audio spoken into vc/NNN.wav with its
// speaker's voice of `route` (each line's voice is logged on standard error),
// then out/ with one track per speaker, the mix and, for a video source, the
// video with the mix added. Throws on failure.
void runRender(const StageRequest& request, VoiceRoute route, const Speaker& speak, const Progress& progress);

} // namespace qm::dubhelper
