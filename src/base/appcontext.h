#pragma once

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

#include <functional>

class Clock;
class CourseCatalogue;
class Databases;
class FieldCodec;
class IniFile;
class Messenger;
class ReviewStore;
class SoundPlay;
class SoundRecorder;
class TodayReview;

// Program-wide values shared by the shell and the hosted module.
struct ShellState
{
    int moduleKind = 0;     // 0 none … 15, see ModuleKind
    bool autoSpeak = false; // a hands-free sequence is running
    int tempo = 0;          // tempo change of study sounds in percent, −50 … 50
    int lessonHintCount = 0;
    // The learner was told once that the review log cannot be written (a full disk …).
    bool reviewLogWarned = false;
};

// The services a window or module receives instead of reaching for globals. The database
// services are absent (null) in tests that do not need them.
struct AppContext
{
    IniFile &settings;
    Clock &clock;
    Messenger &messenger;
    ShellState &state;
    Databases *databases = nullptr;
    CourseCatalogue *catalogue = nullptr;
    const FieldCodec *codec = nullptr;
    // The audio services: four players, and the recorder with its live spectrum.
    SoundPlay *soundPlay = nullptr;
    SoundRecorder *recorder = nullptr;
    // Plays an effect sound of the program folder ("ok.wav" …) on a player, if the file exists.
    std::function<void(int player, const QString &file)> playEffect;
    // The review log and the memory state of every studied item; null in tests that do not
    // need it.
    ReviewStore *reviews = nullptr;
    // "今日复习": the session of due and new words, and that of the sentences due; null in
    // tests that do not need them.
    TodayReview *todayReview = nullptr;
    TodayReview *todaySentences = nullptr;
    // The learner's libraries gained or changed entries (or one opened): their missing
    // recordings are made in the background. Absent in tests that do not need it.
    std::function<void()> learnerEntriesChanged;
    // Today's date (the automatic backups, the backup file's name and the feedback mail go by it).
    std::function<QDate()> today = &QDate::currentDate;
    // The local date and time, for stamps in the names of files the learner makes.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Random numbers: the study order, the quiz options and the games' deals draw from them.
    std::function<quint64()> random = [] { return QRandomGenerator::global()->generate64(); };
};
