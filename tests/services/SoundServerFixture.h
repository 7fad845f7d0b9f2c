// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/EventLoop.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace qm::test {

inline const QString toneID = QStringLiteral("org.example.Tone");

// A real sound server that the test starts for itself, with a null output
// (whose monitor is then the default input) and a tone player. Skipped where
// PulseAudio is not installed.
class SoundServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        m_player = QStandardPaths::findExecutable(QStringLiteral("pacat"));
        if (m_server.isEmpty() || m_player.isEmpty())
            GTEST_SKIP() << "The pulseaudio and pacat programs are not installed; the live capture test needs its own sound server.";
        ASSERT_TRUE(m_folder.isValid());
    }

    // Starts the test's own server, with one null output or with none.
    void startServer(bool withOutput)
    {
        const QString socket = m_folder.filePath(QStringLiteral("native"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_folder.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_folder.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("PULSE_STATE_PATH"), m_folder.filePath(QStringLiteral("state")));
        m_serverProcess.setProcessEnvironment(environment);
        m_serverProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                              QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error")};
        // The server loads its modules in this order: the output comes before
        // the socket, so a client that finds the socket also finds the output.
        if (withOutput)
            arguments << QStringLiteral("-L") << QStringLiteral("module-null-sink sink_name=quillmarsh_test");
        arguments << QStringLiteral("-L") << QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket;
        m_serverProcess.start(m_server, arguments);
        ASSERT_TRUE(m_serverProcess.waitForStarted(5000));
        // The socket's file is made before the server listens on it: the
        // server is up once a connection to it is taken.
        const auto accepting = [&socket] {
            QLocalSocket probe;
            probe.connectToServer(socket);
            return probe.waitForConnected(1000);
        };
        ASSERT_TRUE(QM_PUMP_UNTIL(accepting())) << "the test sound server did not start";
        m_serverAddress = QStringLiteral("unix:") + socket;
        qputenv("PULSE_SERVER", m_serverAddress.toUtf8());
    }

    void TearDown() override
    {
        for (QProcess* process : {&m_silence, &m_tone, &m_serverProcess}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        qunsetenv("PULSE_SERVER");
    }

    // Plays `seconds` of a 1 kHz tone (or of silence) as a client named `toneID`.
    void play(QProcess& process, double seconds, float amplitude)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), m_serverAddress);
        environment.insert(QStringLiteral("PULSE_PROP"), QStringLiteral("application.id=") + toneID);
        process.setProcessEnvironment(environment);
        process.start(m_player, {QStringLiteral("--playback"), QStringLiteral("--raw"),
                                 QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                                 QStringLiteral("--channels=2")});
        ASSERT_TRUE(process.waitForStarted(5000));
        const int frames = int(48'000 * seconds);
        QByteArray data(frames * 2 * int(sizeof(float)), Qt::Uninitialized);
        auto* samples = reinterpret_cast<float*>(data.data());
        for (int i = 0; i < frames; ++i)
            samples[2 * i] = samples[2 * i + 1] = amplitude * float(std::sin(2 * M_PI * 1000.0 * i / 48'000));
        process.write(data);
        process.closeWriteChannel();
    }

    QTemporaryDir m_folder;
    QString m_server;
    QString m_player;
    QString m_serverAddress;
    QProcess m_serverProcess;
    QProcess m_silence;
    QProcess m_tone;
};


} // namespace qm::test
