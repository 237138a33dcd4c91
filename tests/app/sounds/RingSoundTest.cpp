// The completion sound: a whole 16-bit mono PCM WAV file of about a second,
// loud enough to hear and never clipped.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>

namespace {

// Reads four bytes at AOffset unchecked, so every call keeps its offset within the 44 bytes the
// size assertion guarantees.
uint32_t Le32(const QByteArray& AData, int AOffset)
{
    return qFromLittleEndian<quint32>(AData.constData() + AOffset);
}

uint16_t Le16(const QByteArray& AData, int AOffset)
{
    return qFromLittleEndian<quint16>(AData.constData() + AOffset);
}

TEST(RingSound, AWholeMonoPcmChimeOfAboutOneSecond)
{
    QFile file(qEnvironmentVariable("MORVIK_RING_SOUND"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray wav = file.readAll();
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The RIFF size leaves out the 8 bytes of the tag and of the size field itself.
    EXPECT_EQ(Le32(wav, 4), static_cast<uint32_t>(wav.size() - 8));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le16(wav, 20), 1);  // PCM
    EXPECT_EQ(Le16(wav, 22), 1);  // mono
    const uint32_t rate = Le32(wav, 24);
    EXPECT_EQ(Le16(wav, 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    const uint32_t dataBytes = Le32(wav, 40);
    // The data chunk must follow the 44-byte header directly and fill the rest of the file.
    ASSERT_EQ(dataBytes, static_cast<uint32_t>(wav.size() - 44));

    // Two bytes per mono 16-bit sample: 88200 data bytes at 44100 Hz give 1.0 second.
    const double seconds = dataBytes / 2.0 / rate;
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 2.0);
    int peak = 0;
    // The i + 1 bound skips a trailing odd byte.
    for (int i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<qint16>(Le16(wav, i)))));
    // The peak must exceed 6553, a fifth of full scale, and stay under 31128, which is 95%.
    EXPECT_GT(peak, 32767 / 5);
    EXPECT_LT(peak, 32767 * 95 / 100);
}

}  // namespace
