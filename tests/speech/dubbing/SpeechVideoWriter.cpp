// SPDX-License-Identifier: GPL-3.0-or-later
// qm_write_speech_video OUT.mp4 IN: writes a small MP4, a grey picture
// stream under the first audio stream of IN (any file the media decoder
// reads), mono at 22050 Hz. scripts/person-path-dubbing makes the video the
// library item is dubbed from with it. Exits non-zero when it fails.
#include "GeneratedVideo.h"

#include "speech/dubbing/helper/DubHelperAudio.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: qm_write_speech_video OUT.mp4 IN\n");
        return 2;
    }
    try {
        qm::test::writeVideo(arguments[1], qm::dubhelper::decodeMono(arguments[2]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "qm_write_speech_video: %s\n", error.what());
        return 1;
    }
    return 0;
}
