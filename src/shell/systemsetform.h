#pragma once

#include <QDialog>

class IniFile;
class QCheckBox;
class QPushButton;
class QSlider;
class QSpinBox;
class SoundPlay;

// "系统设置": how the program speaks the two languages, with a sample of each at a chosen
// speed, whether the learner's own words get recordings, and the review plan. Only the
// choices are stored ("SystemSet"/"UserSpeech", the review plan's desired retention and new
// words per day, on 确定); every showing starts from "Tempo".
class TSystemSetForm : public QDialog
{
    Q_OBJECT

public:
    // `soundPlay` may be null (no audio): the test buttons are then silent.
    TSystemSetForm(IniFile &settings, SoundPlay *soundPlay, QWidget *parent = nullptr);

    // Fills the fixed content and shows the dialog modally, centred over `area`.
    int showModalOver(QWidget *area);
    // The fixed content and the sliders at "Tempo"; done by showModalOver.
    void prepare();

    QSlider *foreignSpeed() const { return m_speed[0]; }
    QSlider *chineseSpeed() const { return m_speed[1]; }
    QPushButton *foreignTest() const { return m_test[0]; }
    QPushButton *chineseTest() const { return m_test[1]; }
    QSpinBox *retention() const { return m_retention; }
    QSpinBox *newWordsPerDay() const { return m_newWords; }
    QCheckBox *userSpeech() const { return m_userSpeech; }

protected:
    void done(int result) override;

private:
    void playSample(int group);

    IniFile &m_settings;
    SoundPlay *m_soundPlay;
    QSlider *m_speed[2];
    QPushButton *m_test[2];
    QPushButton *m_cancel;
    QSpinBox *m_retention;
    QSpinBox *m_newWords;
    QCheckBox *m_userSpeech;
};
