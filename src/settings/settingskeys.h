#pragma once

#include <QString>

// The catalogue of "Config.ini": every section and key the program reads or writes, with
// the default a missing key yields. Modules use these names instead of spelling keys.

struct IntKey
{
    const char *section;
    const char *name;
    int defaultValue;
};

struct BoolKey
{
    const char *section;
    const char *name;
    bool defaultValue;
};

struct TextKey
{
    const char *section;
    const char *name;
    const char *defaultUtf8 = "";
    QString (*computedDefault)() = nullptr; // for defaults that depend on the program folder

    QString defaultValue() const
    {
        return computedDefault ? computedDefault() : QString::fromUtf8(defaultUtf8);
    }
};

// A key read with the default of one reader rather than the catalogue's (the study pages
// and their hands-free cycles each had their own).
constexpr IntKey withDefault(IntKey key, int value)
{
    key.defaultValue = value;
    return key;
}
constexpr BoolKey withDefault(BoolKey key, bool value)
{
    key.defaultValue = value;
    return key;
}

// The six keys of a current-lesson record; `prefix` is "" or "c"/"j" (word/sentence).
struct LessonKeys
{
    const char *section;
    const char *prefix;

    QString book() const { return key("BookName"); }
    QString unit() const { return key("UnitName"); }
    QString lesson() const { return key("LessonName"); }
    QString bookIdx() const { return key("BookIdx"); }
    QString unitIdx() const { return key("UnitIdx"); }
    QString lessonIdx() const { return key("LessonIdx"); }

private:
    QString key(const char *name) const { return QString::fromLatin1(prefix) + QString::fromLatin1(name); }
};

QString defaultBackupPath();

namespace Keys {

namespace SystemSet {
inline constexpr const char *kSection = "SystemSet";
inline constexpr IntKey SkinColor{kSection, "SkinColor", 0};
inline constexpr IntKey MyFormState{kSection, "MyFormState", 0};
inline constexpr BoolKey FirstRun{kSection, "FirstRun", true};
inline constexpr IntKey FirstPageTS{kSection, "FirstPageTS", 0};
inline constexpr IntKey Hint_TS{kSection, "Hint_TS", 0};
inline constexpr IntKey Tempo{kSection, "Tempo", 0};
inline constexpr IntKey ZvTTSSpeed_A{kSection, "ZvTTSSpeed_A", 0};
inline const TextKey BackupPath{kSection, "BackupPath", "", &defaultBackupPath};
inline constexpr BoolKey Sound_TS{kSection, "Sound_TS", true};
inline constexpr IntKey Lettter_ZvSpeed{kSection, "Lettter_ZvSpeed", -10};
// Recordings made on this machine for the learner's own words and sentences.
inline constexpr BoolKey UserSpeech{kSection, "UserSpeech", true};
// Spaced review: the recall the schedule aims at, in percent (70 … 97), and how many words
// never studied "今日复习" brings in per day.
inline constexpr IntKey DesiredRetention{kSection, "DesiredRetention", 90};
inline constexpr IntKey NewWordsPerDay{kSection, "NewWordsPerDay", 20};
} // namespace SystemSet

namespace System {
inline constexpr BoolKey Sound_TS{"System", "Sound_TS", true};
} // namespace System

namespace WordSteno {
inline constexpr const char *kSection = "WordSteno";
inline constexpr LessonKeys Lesson{kSection, ""};
inline constexpr IntKey ZvSpeakCiShu{kSection, "ZvSpeakCiShu", 1};
inline constexpr IntKey ChiSpeakCiShu{kSection, "ChiSpeakCiShu", 1};
inline constexpr IntKey JGTime{kSection, "JGTime", 2};
inline constexpr BoolKey SpeakChinese{kSection, "SpeakChinese", true};
inline constexpr BoolKey RandomOrder{kSection, "RandomOrder", true};
inline constexpr BoolKey LoopSpeak{kSection, "LoopSpeak", true};
inline constexpr BoolKey Mute{kSection, "Mute", false};
inline constexpr IntKey UnfinishedWZ{kSection, "UnfinishedWZ", 1};
inline constexpr IntKey FinishProgress{kSection, "FinishProgress", 0};
inline constexpr IntKey ResidualRecordCount{kSection, "ResidualRecordCount", 0};
inline constexpr IntKey RecordWZ{kSection, "RecordWZ", 0};
inline constexpr IntKey Learn_1{kSection, "Learn_1", 0};
inline constexpr IntKey Learn_2{kSection, "Learn_2", 0};
inline constexpr IntKey Learn_3{kSection, "Learn_3", 0};
inline constexpr IntKey Learn_4{kSection, "Learn_4", 0};
inline constexpr IntKey ZC_Learn_Mode{kSection, "ZC_Learn_Mode", 1};
// Spelling starts from the meaning: showing the word would leave nothing to test.
inline constexpr IntKey PX_Learn_Mode{kSection, "PX_Learn_Mode", 2};
inline constexpr BoolKey GD_YX_WX_Disp{kSection, "GD_YX_WX_Disp", true};
} // namespace WordSteno

namespace WordReview {
inline constexpr const char *kSection = "WordReview";
inline constexpr LessonKeys Lesson{kSection, ""};
inline constexpr IntKey ZvSpeakCiShu{kSection, "ZvSpeakCiShu", 3};
inline constexpr IntKey ChiSpeakCiShu{kSection, "ChiSpeakCiShu", 1};
inline constexpr IntKey JGTime{kSection, "JGTime", 1};
inline constexpr BoolKey SpeakChinese{kSection, "SpeakChinese", true};
inline constexpr BoolKey LoopSpeak{kSection, "LoopSpeak", true};
inline constexpr BoolKey RandomOrder{kSection, "RandomOrder", true};
inline constexpr BoolKey Mute{kSection, "Mute", false};
inline constexpr IntKey UnfinishedWZ{kSection, "UnfinishedWZ", 1};
inline constexpr IntKey FinishProgress{kSection, "FinishProgress", 0};
inline constexpr IntKey ResidualRecordCount{kSection, "ResidualRecordCount", 0};
inline constexpr IntKey RecordWZ{kSection, "RecordWZ", 0};
inline constexpr IntKey Learn_1{kSection, "Learn_1", 0};
inline constexpr IntKey Learn_2{kSection, "Learn_2", 0};
inline constexpr IntKey Learn_3{kSection, "Learn_3", 0};
inline constexpr IntKey TXie_Learn_Mode{kSection, "TXie_Learn_Mode", 1};
} // namespace WordReview

namespace Sentence {
inline constexpr const char *kSection = "Sentence";
inline constexpr LessonKeys Lesson{kSection, ""};
inline constexpr IntKey ZvSpeakCiShu{kSection, "ZvSpeakCiShu", 3};
inline constexpr IntKey ChiSpeakCiShu{kSection, "ChiSpeakCiShu", 1};
inline constexpr IntKey JGTime{kSection, "JGTime", 1};
inline constexpr BoolKey SpeakChinese{kSection, "SpeakChinese", true};
inline constexpr BoolKey RandomOrder{kSection, "RandomOrder", true};
inline constexpr BoolKey Mute{kSection, "Mute", false};
inline constexpr BoolKey LoopSpeak{kSection, "LoopSpeak", true};
inline constexpr IntKey TXie_Learn_Mode{kSection, "TXie_Learn_Mode", 1};
} // namespace Sentence

namespace MiniWord {
inline constexpr const char *kSection = "MiniWord";
inline constexpr LessonKeys Lesson{kSection, ""};
inline constexpr IntKey ZvSpeakCiShu{kSection, "ZvSpeakCiShu", 1};
inline constexpr IntKey ChiSpeakCiShu{kSection, "ChiSpeakCiShu", 1};
inline constexpr IntKey JGTime{kSection, "JGTime", 1};
inline constexpr BoolKey SpeakChinese{kSection, "SpeakChinese", true};
inline constexpr BoolKey RandomOrder{kSection, "RandomOrder", true};
inline constexpr BoolKey Mute{kSection, "Mute", false};
inline constexpr BoolKey LoopSpeak{kSection, "LoopSpeak", true};
} // namespace MiniWord

// The page each reader showed last, by the key of its contents node: it opens there again.
namespace Documents {
inline const TextKey SoundsPage{"Sounds", "LastPage"};
inline const TextKey GrammarPage{"Grammar", "LastPage"};
} // namespace Documents

namespace VoiceRepeat {
inline constexpr const char *kSection = "VoiceRepeat";
inline constexpr LessonKeys WordLesson{kSection, "c"};
inline constexpr LessonKeys SentenceLesson{kSection, "j"};
inline constexpr IntKey DefLearn{kSection, "DefLearn", 0};
inline constexpr BoolKey RandomOrder{kSection, "RandomOrder", true};
} // namespace VoiceRepeat

namespace VoiceOut {
inline constexpr const char *kSection = "VoiceOut";
inline constexpr LessonKeys WordLesson{kSection, "c"};
inline constexpr LessonKeys SentenceLesson{kSection, "j"};
inline constexpr IntKey DefLearn{kSection, "DefLearn", 0};
inline constexpr IntKey ZvSpeakCiShu{kSection, "ZvSpeakCiShu", 1};
inline constexpr IntKey ChiSpeakCiShu{kSection, "ChiSpeakCiShu", 1};
inline constexpr IntKey JGTime{kSection, "JGTime", 2};
inline constexpr IntKey FirstSpeak{kSection, "FirstSpeak", 0};
inline constexpr BoolKey SpeakChinese{kSection, "SpeakChinese", true};
inline constexpr BoolKey RandomOrder{kSection, "RandomOrder", true};
inline constexpr BoolKey OutLrc{kSection, "OutLrc", true};
inline const TextKey OutPath{kSection, "OutPath", "C:\\Zorvani意大利语MP3"};
inline constexpr IntKey LrcOutputFormat{kSection, "LrcOutputFormat", 0};
inline constexpr IntKey OutFileFormat{kSection, "OutFileFormat", 0};
inline const TextKey WaveFormatName{kSection, "WaveFormatName", "128kBPS, 44kHz, Stereo"};
inline constexpr IntKey ActTTS_YS_Convert{kSection, "ActTTS_YS_Convert", 50};
} // namespace VoiceOut

// "Game01" (picture puzzle) and "Game02" (word matching) share their key names.
struct GameKeys
{
    const char *kSection;
    LessonKeys Lesson{kSection, ""};
    BoolKey SpeakForeignlanguage{kSection, "SpeakForeignlanguage", true};
    BoolKey ICOTS{kSection, "ICOTS", true};
    BoolKey SoundTS{kSection, "SoundTS", true};
    BoolKey RandomOrder{kSection, "RandomOrder", true};
    BoolKey SpeakChinese{kSection, "SpeakChinese", true};
    IntKey GameTime{kSection, "GameTime", 60};
};
inline constexpr GameKeys Game01{"Game01"};
inline constexpr GameKeys Game02{"Game02"};

} // namespace Keys
