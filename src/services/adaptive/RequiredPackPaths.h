// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <QString>

namespace qm {

struct AdaptiveModelSpec;

// The relative paths a released regional pack must hold to be taken for a
// catalog model: the Whisper variant's ggml file, the CTC model's graph and
// vocabulary, a language model's configuration and tokenizer configuration,
// and "config.json" for every other model.
QSet<QString> requiredPackPaths(const AdaptiveModelSpec& model);

// Whether a pack released only for fetching from its upstream repository may
// serve the model: true for Whisper-family and built-in language models.
bool acceptsUpstreamOnlyPack(const AdaptiveModelSpec& model);

} // namespace qm
