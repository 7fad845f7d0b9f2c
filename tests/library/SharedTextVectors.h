// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace qm::test {

// Sentence vectors of a fixture's texts, embedded once and kept in the model
// cache, so that cases running in processes of their own (as CTest runs
// them), side by side or one after another, share one embedding of the
// fixture instead of each embedding it again.
//
// The vectors are kept under a key naming what they depend on: the caller's
// inputs (the encoder's files, the fixture's texts, how the encoder is run)
// and the test program itself, whose code embeds them, so that a changed
// tokeniser, graph or pooling is never judged by the vectors of the code
// before it. One file per name: vectors under another key are made anew in
// its place. The first process to ask embeds them while it holds the name's
// lock; the others wait for it and read its file.
class SharedTextVectors {
public:
    using Vectors = QHash<QString, std::vector<double>>;
    using Embed = std::function<std::optional<std::vector<double>>(const QString& text)>;

    // The vectors of `texts` kept as `name` under `key`, or embedded now one
    // text at a time with `embed` and kept (a text that gives no vector has
    // none in the answer). `embedded` tells whether this call embedded them.
    static Vectors of(const QString& name, const QByteArray& key, const QStringList& texts, const Embed& embed,
                      bool* embedded = nullptr);

    // Where the vectors kept as `name` are.
    static QString pathOf(const QString& name);

private:
    // The key with the test program's own digest.
    static QByteArray fullKey(const QByteArray& key);
    static std::optional<Vectors> read(const QString& path, const QByteArray& key);
    static bool write(const QString& path, const QByteArray& key, const Vectors& vectors);
};

} // namespace qm::test
