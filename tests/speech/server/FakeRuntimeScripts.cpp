// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeRuntimeScripts.h"

#include <QFile>

namespace qm::test {

// Writes shell scripts that play the programs of an install, so that it can run without a real
// Python. The templates "pip", "runtime-python" and "server" lie in the temporary folder, and the
// fake venv step copies them into the new environment. A changed template therefore counts from
// the next venv step on, while an environment already made keeps its copies.
FakeRuntimeScripts::FakeRuntimeScripts()
{
    QFile lock(lockFile());
    lock.open(QIODevice::WriteOnly);
    // Two requirements among a comment, an option and a backslash continuation; their names match
    // the pip output below.
    lock.write("# hashed\n--only-binary :all:\nalpha==1.0 --hash=sha256:00\nbeta==2.0 \\\n    --hash=sha256:11\n");
    writeSystemPython();
    setPip(QStringLiteral("echo Collecting alpha\necho Collecting beta\necho Installing collected packages: alpha, beta"));
    setImportStatus(0);
    writeScript(QStringLiteral("server"), QStringLiteral("exit 0"));
}

void FakeRuntimeScripts::writeScript(const QString& name, const QString& body) const
{
    QFile file(path(name));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The two-argument arg() fills both places in one pass, so a "%1" inside the body stays as it
    // is.
    file.write(QStringLiteral("#!/bin/sh\nRUNTIME='%1'\n%2\n").arg(runtimeFolder(), body).toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void FakeRuntimeScripts::setPip(const QString& body)
{
    writeScript(QStringLiteral("pip"), body);
}

void FakeRuntimeScripts::setVersionOutput(const QString& output)
{
    m_versionOutput = output;
    writeSystemPython();
}

void FakeRuntimeScripts::setImportStatus(int status)
{
    writeScript(QStringLiteral("runtime-python"), QStringLiteral("exit %1").arg(status));
}

void FakeRuntimeScripts::writeSystemPython()
{
    // "-c <probe>" prints the version; "-m venv <folder>" makes the environment.
    const QString templates = m_dir.path();
    // For "-m venv <folder>" the folder is the third argument, hence $3.
    writeScript(QStringLiteral("python3"),
                QStringLiteral("if [ \"$1\" = -c ]; then printf '%1\\n'; exit 0; fi\n"
                               "mkdir -p \"$3/bin\"\n"
                               "cp '%2/pip' \"$3/bin/pip\"\n"
                               "cp '%2/runtime-python' \"$3/bin/python3\"\n"
                               "cp '%2/server' \"$3/bin/mlx_audio.server\"\n"
                               "echo created the environment")
                    .arg(m_versionOutput, templates));
}

} // namespace qm::test
