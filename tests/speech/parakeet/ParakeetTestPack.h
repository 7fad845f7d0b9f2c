// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"
#include "speech/parakeet/ParakeetPackLayout.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace qm::test {

// The fast speech engine's pack as a test makes it: the four models' marker
// files and a small vocabulary, published in a manifest of the test's own and
// laid down where the installer would put them.
struct ParakeetTestPack {
    // The released pack's repository, revision and file names.
    const ParakeetPackLayout* layout = &ParakeetPackLayout::compiled();
    // Pack-relative path to content.
    QMap<QString, QByteArray> files = defaultFiles();

    static QMap<QString, QByteArray> defaultFiles();
    // The ONNX pack, made of the stand-in graphs that run for real.
    static ParakeetTestPack onnx();
    RegionalModelDistribution::Pack pack() const;
    // Writes a released manifest holding the pack to `path`.
    void publish(const QString& path) const;
    // Writes the pack's files into `folder` (its install folder).
    void writeInto(const QString& folder) const;
};

} // namespace qm::test
