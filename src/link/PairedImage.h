// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The one image a phone request may carry, staged for the length of one call
// of the answer engine: checked to be a single raster image of at most
// 4096 × 4096 pixels that decodes, then written unchanged to an owner-only
// file "quillmarsh-paired-<UUID>.jpg" in the application's private temporary
// folder. The file is removed when the object goes, on every outcome.
class PairedImage {
public:
    // Throws QMLinkError "image refused" for anything but a sound image, or
    // std::runtime_error when the file cannot be written.
    explicit PairedImage(const QByteArray& bytes);
    ~PairedImage();
    PairedImage(const PairedImage&) = delete;
    PairedImage& operator=(const PairedImage&) = delete;

    const QString& path() const { return m_path; }

    // The checks alone.
    static void check(const QByteArray& bytes);

private:
    QString m_path;
};

} // namespace qm
