// SPDX-License-Identifier: GPL-3.0-or-later
// The muxer's output file: removed when the write did not finish, kept once
// it did, and its context closed either way.
#include "platform/media/LibavOutputFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Opens a WAV muxer on `file` and writes its header, as the copiers do
// before their first packet.
void startWriting(LibavOutputFile& file)
{
    const QByteArray path = QFile::encodeName(file.path());
    ASSERT_GE(avformat_alloc_output_context2(&file.context(), nullptr, "wav", path.constData()), 0);
    AVStream* stream = avformat_new_stream(file.context(), nullptr);
    ASSERT_NE(stream, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
    stream->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
    stream->codecpar->sample_rate = 16000;
    av_channel_layout_default(&stream->codecpar->ch_layout, 1);
    ASSERT_GE(avio_open(&file.context()->pb, path.constData(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(file.context(), nullptr), 0);
}

TEST(LibavOutputFile, AnUnfinishedFileIsRemovedAndAFinishedOneKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* label;
        bool opened;
        bool finished;
    };
    for (const Case& c : {Case{"never opened", false, false}, Case{"header written, then a failure", true, false},
             Case{"trailer written and kept", true, true}}) {
        SCOPED_TRACE(c.label);
        const QString path = folder.filePath(QString::fromLatin1(c.label) + u".wav"_qs);
        if (!c.opened) {
            // What an earlier, failed run may have left under the name.
            QFile stale(path);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("partial");
        }
        {
            LibavOutputFile file(path);
            if (c.opened) {
                startWriting(file);
                EXPECT_TRUE(QFile::exists(path));
            }
            if (c.finished) {
                ASSERT_GE(av_write_trailer(file.context()), 0);
                file.keep();
            }
        }
        EXPECT_EQ(QFile::exists(path), c.finished);
        if (c.finished)
            EXPECT_GT(QFile(path).size(), 40) << "the header is on the disk once the context is closed";
    }
}

} // namespace
} // namespace qm
