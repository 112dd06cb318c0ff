/*
 * Tests the speech synthesizer with the two course voices. speak turns text into samples and an
 * error string, phonemes returns the voice's phoneme reading of an input, and version reports the
 * engine. Double-bracketed phonemes in the input replace the voice's own reading, which is checked
 * by comparing profiles of what the voice says with profiles of the transcriptions.
 */
#include "speech/italianphonemes.h"
#include "speech/synthesizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Requiring between half a second and four seconds of samples, with a peak-to-peak range above
// 4000, separates real speech from silence or runaway output.
TEST(Synthesizer, SpeaksBothCourseVoicesAtTheClipRate)
{
    for (const auto &[input, voice] :
         {std::pair{QStringLiteral("[[stats2:j'o:ne]] e ancora"), Synthesizer::kItalianVoice},
          std::pair{QStringLiteral("yin2 hang2"), Synthesizer::kChineseVoice}}) {
        const Synthesizer::Speech speech = Synthesizer::speak(input, voice);
        ASSERT_TRUE(speech.error.isEmpty()) << qPrintable(speech.error);
        EXPECT_EQ(speech.sampleRate, 22050);
        EXPECT_GT(speech.samples.size(), speech.sampleRate / 2) << qPrintable(input);
        EXPECT_LT(speech.samples.size(), speech.sampleRate * 4) << qPrintable(input);
        const auto [low, high] = std::minmax_element(speech.samples.cbegin(), speech.samples.cend());
        EXPECT_GT(*high - *low, 4000) << qPrintable(input);
    }
}

TEST(Synthesizer, PhonemeInputDecidesWhatIsSaid)
{
    // The voice's own reading of "zio" has [dz] and of "loro" an open o; the transcription's
    // phonemes are said as written, also in the middle of text.
    const struct
    {
        const char *input;
        const char *ipa;
        bool agree;
    } cases[] = {
        {"zio", "/ˈtsiːo/", false},
        {"[[ts'i:o]]", "/ˈtsiːo/", true},
        {"loro", "/ˈloːro/", false},
        {"[[l'o:Ro]]", "/ˈloːro/", true},
        {"Dico [[l'o:Ro]]", "/ˈdiːko ˈloːro/", true},
    };
    // phonemes reports failure through the error pointer, not its return value.
    for (const auto &c : cases) {
        QString error;
        const QString phonemes =
            Synthesizer::phonemes(QString::fromUtf8(c.input), Synthesizer::kItalianVoice, &error);
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        const ItalianPhonemes::Profile heard = ItalianPhonemes::profileOfPhonemes(phonemes);
        EXPECT_EQ(heard == ItalianPhonemes::profileOfIpa(QString::fromUtf8(c.ipa)), c.agree)
            << c.input << " → " << qPrintable(phonemes) << " " << qPrintable(heard.describe());
    }
}

// An unknown voice yields no samples and an error that names the voice.
TEST(Synthesizer, AnUnknownVoiceIsAnError)
{
    const Synthesizer::Speech speech =
        Synthesizer::speak(QStringLiteral("ciao"), QStringLiteral("no-such-voice"));
    EXPECT_TRUE(speech.samples.isEmpty());
    EXPECT_TRUE(speech.error.contains(QStringLiteral("no-such-voice"))) << qPrintable(speech.error);
    // A successful engine exposes a non-empty version string.
    EXPECT_FALSE(Synthesizer::version().isEmpty());
}

} // namespace
