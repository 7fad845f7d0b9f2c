#pragma once

#include <QString>

#include <chrono>

namespace qm {

// The application's one logger. Each message goes synchronously to the system
// log and, without the caller waiting, as one line
//   "yyyy-MM-dd HH:mm:ss.SSS [LEVEL] [channel] message"
// to "quillmarsh.log" in the log folder, written by one background writer that
// rotates the file to "quillmarsh.log.1" once it is larger than 5 MiB.
// Logging never fails towards the caller and never touches the disk on its thread.
class QuillmarshLog {
public:
    class Channel {
    public:
        constexpr explicit Channel(const char* name) : m_name(name) {}
        QString name() const { return QString::fromLatin1(m_name); }

        void info(const QString& message) const;
        void error(const QString& message) const;
        void debug(const QString& message) const;

    private:
        void log(int level, const QString& message) const;
        const char* m_name;
    };

    static const Channel translate;
    static const Channel transcribe;
    static const Channel download;
    static const Channel history;
    static const Channel dictation;
    static const Channel listen;
    static const Channel app;

    // The log file's path; the first call creates the log folder.
    static QString fileURL();

    // Waits up to `bound` for the lines already handed to the writer to reach
    // the file. Called once on termination so the last lines are not lost.
    static bool drain(std::chrono::milliseconds bound);

    // The size above which the next line rotates the file.
    static constexpr qint64 rotationThreshold = 5'242'880;

    QuillmarshLog() = delete;
};

// Constant-initialised, so every channel is usable during static initialisation.
inline constexpr QuillmarshLog::Channel QuillmarshLog::translate{"translate"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::transcribe{"transcribe"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::download{"download"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::history{"history"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::dictation{"dictation"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::listen{"listen"};
inline constexpr QuillmarshLog::Channel QuillmarshLog::app{"app"};

} // namespace qm
