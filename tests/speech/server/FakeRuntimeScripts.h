// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qm::test {

// Stand-ins for the programs an install runs, as small shell scripts in a
// temporary folder: a system "python3" that reports a version and makes a
// virtual environment by copying the fake "pip", the runtime's own "python3"
// (whose import check passes unless told otherwise) and the server program.
class FakeRuntimeScripts {
public:
    FakeRuntimeScripts();

    // The folder the runtime goes into and its server program.
    QString runtimeFolder() const { return m_dir.path() + QStringLiteral("/support/mlx-audio-0.4.8"); }
    QString serverExecutable() const { return runtimeFolder() + QStringLiteral("/bin/mlx_audio.server"); }
    QString systemPython() const { return path(QStringLiteral("python3")); }
    QString lockFile() const { return path(QStringLiteral("requirements-voice-engine.lock")); }
    QString path(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // The body of the fake pip (a shell script); "$RUNTIME" is the runtime folder.
    void setPip(const QString& body);
    // What the system interpreter's version probe prints.
    void setVersionOutput(const QString& output);
    // The exit status of the runtime's import check.
    void setImportStatus(int status);
    // Writes an executable script.
    void writeScript(const QString& name, const QString& body) const;

private:
    void writeSystemPython();

    QTemporaryDir m_dir;
    QString m_versionOutput = QStringLiteral("3.12");
};

} // namespace qm::test
