#pragma once

#include "host/moduleframe.h"

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class RepeatLesson;

// The part of the voice repeater's and the MP3 maker's screens that shows a RepeatLesson:
// the top bar with the speed, the lesson label, the content and the counts, and the display
// of the item (word or sentence, phonetic transcription, meaning). A screen builds the bar
// and the display, then adds its own controls to the bar's rows.
class RepeatLessonFrame : public ModuleFrame
{
    Q_OBJECT

public:
    void start() override;
    void release() override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;

    // Top bar.
    QSlider *sTrackBar1 = nullptr; // 朗读速度
    QLabel *SelLessonLabel = nullptr;
    QRadioButton *WordRadio = nullptr; // 单词
    QRadioButton *TextRadio = nullptr; // 课文
    QLabel *ZvCountLabel = nullptr;    // 意语发音次数:
    QCheckBox *ChineseCheck = nullptr; // 汉语发音
    QCheckBox *RandomCheck = nullptr;  // 随机顺序
    // Display.
    QFrame *FD_Display = nullptr;
    QFrame *FD_DispPanel = nullptr;
    QFrame *FD_ChinesePanel = nullptr;
    QLabel *FD_DispLabel = nullptr;
    QLabel *FD_RomanLabel = nullptr;
    QLabel *FD_ChineseLabel = nullptr;

protected:
    // `lesson` is the screen's own member, made after this base: nothing here uses it before the builders.
    RepeatLessonFrame(ModuleKind kind, ModuleContext &context, RepeatLesson &lesson, int (*panelHeight)(int),
                      QWidget *parent);

    // The three count boxes of the bar's second row.
    struct Counts
    {
        QSpinBox *foreign;
        QSpinBox *chinese;
        QSpinBox *gap;
    };
    // The bar: speed, lesson and content on the first row; the counts in boxes of
    // `countWidth`, a gap of up to `maxGap` seconds and "汉语发音" on the second.
    QFrame *buildTopBar(int countWidth, int maxGap, Counts &counts);
    QHBoxLayout *firstRow() const { return m_firstRow; }
    QHBoxLayout *secondRow() const { return m_secondRow; }
    // The display; `selectable` lets the learner select and copy its texts.
    QFrame *buildDisplay(QWidget *parent, bool selectable);

    // Content, speed, order and lesson label from the lesson, without writing them back.
    void showLesson();
    void showItemTexts();
    // The screen's style sheet: `panels` get the bars' frame, `more` may use %3, the accent.
    void setLessonSheet(const QString &panels, const QString &more);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void popUpLessonMenu();

    RepeatLesson &m_lesson;
    int (*m_panelHeight)(int);
    QHBoxLayout *m_firstRow = nullptr;
    QHBoxLayout *m_secondRow = nullptr;
};
