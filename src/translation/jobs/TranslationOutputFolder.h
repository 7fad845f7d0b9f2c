// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// The folder "translate/<code>" beside a source that one unit of a job writes
// into, made when missing and opened once without following a link at either
// level. A source folder that others can write to may hold a planted link
// "translate" or "translate/<code>" pointing elsewhere; the unit's results,
// markers and resume state must never land in its target. Writes made through
// the open folder stay in it even when a path on the way is swapped afterwards.
class TranslationOutputFolder {
public:
    // Throws TranslationResumeError writeNoPermission when "translate" or the
    // language folder is a symbolic link. Any other failure to make or open
    // them (a file in the way, no access) is kept and raised by each write,
    // so the unit fails as any failed write does.
    TranslationOutputFolder(const QString& sourceFolder, const QString& code);
    // The folder `folder` itself, opened once and never made: a link in its
    // place is refused the same way; any other failure is raised by each write.
    explicit TranslationOutputFolder(const QString& folder);
    ~TranslationOutputFolder();
    TranslationOutputFolder(const TranslationOutputFolder&) = delete;
    TranslationOutputFolder& operator=(const TranslationOutputFolder&) = delete;

    // The folder's own path, as results and records name it.
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;
    // A path to `name` that reaches it through the open folder itself, for
    // writers that take a path; the folder's own path when it did not open.
    QString throughFolder(const QString& name) const;
    // The folder itself as throughFolder reaches it.
    QString reachedPath() const;
    // Writes `bytes` atomically as `name` in the folder, never through a link
    // at `name`. Throws AtomicWriteError naming the file's own path.
    void write(const QString& name, const QByteArray& bytes) const;

private:
    QString m_path;
    int m_descriptor = -1;
    int m_openError = 0;
};

// Writes `text` as `name` in `folder`, a failure ignored: for a partial
// translation, a convenience whose loss changes no outcome.
void writeTextIgnoringFailure(const TranslationOutputFolder& folder, const QString& name, const QString& text);

} // namespace qm
