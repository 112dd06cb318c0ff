/*
 * Turns a judged answer into a memory-model grade and gives each review mode a display name. A
 * wrong answer outranks help, and help outranks speed, so a slow answer after a hint is still
 * hard. Typing modes widen their time limits with the number of characters typed.
 */
#include "review/grading.h"

bool isTypingMode(ReviewMode mode)
{
    return mode == ReviewMode::Spelling || mode == ReviewMode::Dictation || mode == ReviewMode::SentenceInput;
}

Fsrs::Grade gradeFor(ReviewMode mode, const StudyAnswer &answer)
{
    using Fsrs::Grade;
    if (!answer.correct)
        return Grade::Again;
    if (answer.helped)
        return Grade::Hard;
    if (answer.answerMs <= 0)
        return Grade::Good;
    // For example, dictating a 6-character word: fast is 1500 + 250·6 = 3000 ms and slow is 6000 +
    // 800·6 = 10800 ms, so an answer in 4 s is good.
    int fastMs = 2000;
    int slowMs = 8000;
    if (isTypingMode(mode)) {
        fastMs = 1500 + 250 * answer.answerLength;
        slowMs = 6000 + 800 * answer.answerLength;
    }
    if (answer.answerMs <= fastMs)
        return Grade::Easy;
    if (answer.answerMs > slowMs)
        return Grade::Hard;
    return Grade::Good;
}

QString reviewModeName(ReviewMode mode)
{
    switch (mode) {
    case ReviewMode::WordByWord:
        return QStringLiteral("逐词记忆");
    case ReviewMode::Spelling:
        return QStringLiteral("拼写");
    case ReviewMode::Recall:
        return QStringLiteral("回想");
    case ReviewMode::ListenChoose:
        return QStringLiteral("听音选择");
    case ReviewMode::Dictation:
        return QStringLiteral("听写");
    case ReviewMode::SentenceInput:
        return QStringLiteral("句子输入");
    }
    // A number outside the listed modes, such as one read back from the log, gets an empty name.
    return {};
}
