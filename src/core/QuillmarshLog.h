// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <chrono>

namespace qm {

// The application's one logger. Each message goes synchronously to the system
// log and, without the caller waiting, as one line
//   "yyyy-MM-dd HH:mm:ss.SSS [LEVEL] [channel] message"
// to "quillmarsh.log" in the log folder, written by one background writer that,
// before each line, moves a file larger than 5 MiB to "quillmarsh.log.1".
// The file is created 0600 and its folders 0700 (it names files and links the
// user worked on). A symbolic link at the file's path is never followed and
// nothing at its target is touched: the file is then not written, and the
// process says so once on the standard error and in the system log.
// Logging never fails towards the caller and never touches the disk on its
// thread; every other failure of the file is silent.
class QuillmarshLog {
public:
    enum class Level { Info, Error, Debug };

    class Channel {
    public:
        constexpr explicit Channel(const char* name) : m_name(name) {}
        QString name() const { return QString::fromLatin1(m_name); }

        void info(const QString& message) const { log(Level::Info, message); }
        void error(const QString& message) const { log(Level::Error, message); }
        void debug(const QString& message) const { log(Level::Debug, message); }

    private:
        void log(Level level, const QString& message) const;
        const char* m_name;
    };

    // The seven channels; no other channel exists.
    static const Channel translate;
    static const Channel transcribe;
    static const Channel download;
    static const Channel history;
    static const Channel dictation;
    static const Channel listen;
    static const Channel app;

    // The log file's path, fixed on first use; the first call creates the log
    // folder, 0700 (touching the disk, so not a main-thread call).
    static QString fileURL();

    // Waits up to `bound` for every line handed over so far to reach the file;
    // false when the bound ran out first. The application calls it on
    // termination (it also runs when the application object is destroyed), so
    // the last lines are not lost; tests use it to wait for their lines.
    static bool drain(std::chrono::milliseconds bound);

    // The size above which the next line rotates the file.
    static constexpr qint64 rotationThreshold = 5'242'880;

    QuillmarshLog() = delete;
};

// Constant-initialised, so they are usable from any static initialiser.
inline constexpr QuillmarshLog::Channel QuillmarshLog::translate{"translate"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::transcribe{"transcribe"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::download{"download"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::history{"history"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::dictation{"dictation"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::listen{"listen"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::app{"app"};

} // namespace qm
