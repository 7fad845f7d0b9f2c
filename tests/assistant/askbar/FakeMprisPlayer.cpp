// SPDX-License-Identifier: GPL-3.0-or-later
// A media player on the session bus for the person's path: it publishes
// "org.mpris.MediaPlayer2.<name>" with the playback status it is given and
// prints "<name> Pause" or "<name> Play" for each call it gets.
//
//   qm_fake_mpris_player NAME Playing|Paused
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>

#include <cstdio>

namespace {

// Plays the part of a media player on D-Bus and reports on standard output what it is told to do.
// One plain QObject carries two adaptors, one for the player's name and one for its playback
// status and the Pause and Play calls. main attaches both, exports the object, claims the bus name
// and prints a ready line before it enters the event loop, so whoever started it can wait for that
// line before sending calls.
class PlayerRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)

public:
    PlayerRoot(QObject* parent, QString name) : QDBusAbstractAdaptor(parent), m_name(std::move(name)) {}
    QString identity() const { return m_name; }

private:
    QString m_name;
};

class PlayerControl final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)

public:
    PlayerControl(QObject* parent, QString name, QString status)
        : QDBusAbstractAdaptor(parent), m_name(std::move(name)), m_status(std::move(status))
    {
    }
    QString playbackStatus() const { return m_status; }

public slots:
    void Pause() { change(QStringLiteral("Pause"), QStringLiteral("Paused")); }
    void Play() { change(QStringLiteral("Play"), QStringLiteral("Playing")); }

private:
    // The call is printed whatever the status was, so two Pause calls in a row give two lines
    // while the status stays "Paused".
    void change(const QString& call, const QString& status)
    {
        std::printf("%s %s\n", qPrintable(m_name), qPrintable(call));
        // Output to a pipe is buffered in blocks, so without the flush a reader would not see the
        // line until much later.
        std::fflush(stdout);
        m_status = status;
    }

    QString m_name;
    QString m_status;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: qm_fake_mpris_player NAME Playing|Paused\n");
        return 2;
    }
    QObject player;
    // Being children of the object is what lets ExportAdaptors find the adaptors, and it also
    // makes the object their owner.
    new PlayerRoot(&player, args[1]);
    new PlayerControl(&player, args[1], args[2]);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a client that notices the name finds the object
    // already there.
    if (!bus.registerObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player, QDBusConnection::ExportAdaptors) ||
        !bus.registerService(QStringLiteral("org.mpris.MediaPlayer2.") + args[1])) {
        std::fprintf(stderr, "qm_fake_mpris_player: no session bus\n");
        return 1;
    }
    std::printf("%s ready\n", qPrintable(args[1]));
    std::fflush(stdout);
    return app.exec();
}

#include "FakeMprisPlayer.moc"
