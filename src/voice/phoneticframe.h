#pragma once

#include "host/moduleframe.h"
#include "phoneticlesson.h"

#include <QHash>

class QLabel;
class QPushButton;
class QTableWidget;
class QTextBrowser;
class QToolButton;
class RecordingControls;
class WaveComparison;

// 外语音标: the symbol chart and under it the comparison box with the symbol panel; on the
// right the explanation and the sample words.
class TVoiceFrame3 : public ModuleFrame
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize{804, 626};

    TVoiceFrame3(ModuleContext &context, QWidget *parent = nullptr);
    ~TVoiceFrame3() override;

    void start() override;
    void release() override;
    void applySkin() override;

    PhoneticLesson &lesson() { return m_lesson; }
    // A symbol's button by its code ("h12").
    QToolButton *symbolButton(const QString &code) const { return m_symbols.value(code); }
    const QList<QLabel *> &rowLabels() const { return m_rowLabels; }

    QLabel *SymbolPanel = nullptr;
    QPushButton *ReadButton = nullptr; // 朗 读
    QTextBrowser *ExplainViewer = nullptr;
    QTableWidget *SampleGrid = nullptr;
    WaveComparison *Comparison = nullptr;
    RecordingControls *Recording = nullptr;

private:
    QWidget *buildChart();
    void showSamples();

    PhoneticLesson m_lesson;
    QHash<QString, QToolButton *> m_symbols;
    QList<QLabel *> m_rowLabels;
};
