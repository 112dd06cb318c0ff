/*
 * Builds a fixed-size settings dialog with two voice groups, index 0 Italian and 1 Chinese, each
 * holding fixed call-method radios, a one-entry voice list, a speed slider and a test button.
 * Below them sit the user-speech check box and two review-plan spin boxes. showModalOver runs
 * prepare to load the stored values, centres the dialog over a widget and runs it modally. A test
 * button plays its group's sample file through one player slot at that group's slider speed. On
 * accept, done writes the check box and both spin boxes back; the sliders are only read from
 * "Tempo" and never written, and the player slot is stopped and closed whichever way the dialog
 * closes.
 */
#include "systemsetform.h"

#include "audio/playback.h"
#include "base/fonts.h"
#include "settings/inifile.h"
#include "settings/programfolder.h"
#include "settings/settingskeys.h"
#include "speech/synthesizer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The one player slot every sample uses; done stops and closes the same slot.
constexpr int kSamplePlayer = 0;

// The voices the course's recordings and the learner's own are made with.
QString voiceName(int group)
{
    // Group 0 is the Italian voice and any other value the Chinese one; each combo box gets only
    // this one entry.
    return group == 0 ? QStringLiteral("eSpeak NG 意大利语 (%1)").arg(Synthesizer::kItalianVoice)
                      : QStringLiteral("eSpeak NG 普通话 (%1)").arg(Synthesizer::kChineseVoice);
}
// Indexed by group like m_speed, m_test and voiceName, so group 0 plays the first file.
const char *const kSampleFiles[2] = {"Data/Ita.mp3", "Data/Chi.mp3"};

} // namespace

TSystemSetForm::TSystemSetForm(IniFile &settings, SoundPlay *soundPlay, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint)
    , m_settings(settings)
    , m_soundPlay(soundPlay)
{
    setObjectName(QStringLiteral("SystemSetForm"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(444, 630);
    setFont(Fonts::chinese(14));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(12);
    const QString titles[2] = {QStringLiteral("意大利语—语音"), QStringLiteral("汉语—语音")};
    for (int g = 0; g < 2; ++g) {
        auto *box = new QGroupBox(titles[g], this);
        auto *grid = new QGridLayout(box);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(10);

        auto *active = new QRadioButton(QStringLiteral("Active"), box);
        auto *sapi = new QRadioButton(QStringLiteral("Sapi"), box);
        // The foreign voice is always called one way, the Chinese voice the other.
        (g == 0 ? active : sapi)->setChecked(true);
        (g == 0 ? sapi : active)->setEnabled(false);
        auto *methods = new QHBoxLayout;
        methods->addWidget(active);
        methods->addWidget(sapi);
        methods->addStretch();
        grid->addWidget(new QLabel(g == 0 ? QStringLiteral("调用方式：") : QStringLiteral("调用模式："), box),
                        0, 0);
        grid->addLayout(methods, 0, 1);

        auto *voices = new QComboBox(box);
        voices->addItem(voiceName(g));
        voices->setCurrentIndex(0);
        grid->addWidget(new QLabel(QStringLiteral("语音名称："), box), 1, 0);
        grid->addWidget(voices, 1, 1);

        auto *slider = new QSlider(Qt::Horizontal, box);
        // The slider value goes unchanged to SetTempo in playSample, so -50..50 is the tempo range
        // offered; prepare sets both sliders from the same stored value.
        slider->setRange(-50, 50);
        slider->setTickInterval(5);
        slider->setPageStep(5);
        slider->setTickPosition(QSlider::TicksBelow);
        connect(slider, &QSlider::sliderMoved, slider, [slider](int value) {
            // Shows the current value 30 pixels above the slider's top-left corner while it is
            // dragged.
            QToolTip::showText(slider->mapToGlobal(QPoint(0, -30)), QString::number(value), slider);
        });
        m_speed[g] = slider;
        grid->addWidget(new QLabel(QStringLiteral("语音速度："), box), 2, 0);
        grid->addWidget(slider, 2, 1);

        auto *test = new QPushButton(QStringLiteral("  发  音  试  听"), box);
        test->setIcon(QIcon(QStringLiteral(":/icons/speaker.svg")));
        m_test[g] = test;
        // g is captured by value, so each button keeps playing its own group after the loop has
        // ended.
        connect(test, &QPushButton::clicked, this, [this, g] { playSample(g); });
        grid->addWidget(test, 3, 1, Qt::AlignRight);
        grid->setColumnStretch(1, 1);
        layout->addWidget(box);
    }
    m_userSpeech = new QCheckBox(QStringLiteral("自动为我的单词和句子生成发音"), this);
    m_userSpeech->setObjectName(QStringLiteral("UserSpeechCheck"));
    layout->addWidget(m_userSpeech);

    auto *plan = new QGroupBox(QStringLiteral("复习计划"), this);
    auto *planGrid = new QGridLayout(plan);
    m_retention = new QSpinBox(plan);
    m_retention->setObjectName(QStringLiteral("DesiredRetention"));
    // QSpinBox clamps, so a stored value outside 70..97 (or outside 0..200 for new words) is
    // shown, and saved on accept, as the nearest limit.
    m_retention->setRange(70, 97);
    m_retention->setSuffix(QStringLiteral(" %"));
    m_retention->setToolTip(QStringLiteral("复习时希望还记得的比例：越高复习越勤"));
    m_newWords = new QSpinBox(plan);
    m_newWords->setObjectName(QStringLiteral("NewWordsPerDay"));
    m_newWords->setRange(0, 200);
    planGrid->addWidget(new QLabel(QStringLiteral("期望记住率："), plan), 0, 0);
    planGrid->addWidget(m_retention, 0, 1);
    planGrid->addWidget(new QLabel(QStringLiteral("每日新词数："), plan), 1, 0);
    planGrid->addWidget(m_newWords, 1, 1);
    planGrid->setColumnStretch(1, 1);
    layout->addWidget(plan);
    layout->addStretch();

    auto *ok = new QPushButton(QStringLiteral("确 定"), this);
    m_cancel = new QPushButton(QStringLiteral("取 消"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
}

void TSystemSetForm::prepare()
{
    // Both sliders start at the same stored tempo; moving them only affects the samples played
    // during this showing.
    const int tempo = m_settings.read(Keys::SystemSet::Tempo);
    for (QSlider *slider : m_speed)
        slider->setValue(tempo);
    m_retention->setValue(m_settings.read(Keys::SystemSet::DesiredRetention));
    m_newWords->setValue(m_settings.read(Keys::SystemSet::NewWordsPerDay));
    m_userSpeech->setChecked(m_settings.read(Keys::SystemSet::UserSpeech));
    // Keyboard focus starts on the 取 消 button.
    m_cancel->setFocus();
}

int TSystemSetForm::showModalOver(QWidget *area)
{
    prepare();
    if (area) {
        const QPoint origin = area->mapToGlobal(QPoint(0, 0));
        // Centres on the area's global position: an area 800 wide and the 444-wide dialog give an
        // x offset of qRound(178.0) = 178, and an area lower than 630 gives a negative y offset,
        // so the dialog overhangs it.
        move(origin.x() + qRound((area->width() - width()) / 2.0),
             origin.y() + qRound((area->height() - height()) / 2.0));
    }
    // The exec result, Accepted or Rejected, goes back to the caller.
    return exec();
}

void TSystemSetForm::playSample(int group)
{
    if (!m_soundPlay)
        return;
    // Stops and closes the slot first, so a sample still playing from either group ends before the
    // tempo changes and the new file loads.
    m_soundPlay->Stop(kSamplePlayer);
    m_soundPlay->Close(kSamplePlayer);
    m_soundPlay->SetTempo(kSamplePlayer, m_speed[group]->value());
    const QString file = ProgramFolder::file(QString::fromLatin1(kSampleFiles[group]));
    // A missing sample file or a failed load leaves the slot closed and silent.
    if (QFileInfo(file).isFile() && m_soundPlay->LoadFile(kSamplePlayer, file))
        m_soundPlay->Play(kSamplePlayer);
}

void TSystemSetForm::done(int result)
{
    if (result == QDialog::Accepted) {
        // Only an accepted dialog writes the settings; Cancel or the window's close button
        // discards the edits.
        m_settings.write(Keys::SystemSet::UserSpeech, m_userSpeech->isChecked());
        m_settings.write(Keys::SystemSet::DesiredRetention, m_retention->value());
        m_settings.write(Keys::SystemSet::NewWordsPerDay, m_newWords->value());
    }
    // Runs on every outcome, so no sample keeps playing after the dialog closes.
    if (m_soundPlay) {
        m_soundPlay->Stop(kSamplePlayer);
        m_soundPlay->Close(kSamplePlayer);
    }
    QDialog::done(result);
}
