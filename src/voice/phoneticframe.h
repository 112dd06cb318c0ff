#pragma once

#include "phoneticlesson.h"
#include "pronunciationframe.h"

#include <QHash>

class QLabel;
class QTableWidget;
class QTextBrowser;
class QToolButton;

// 外语音标: the symbol chart and under it the comparison box with the symbol panel; on the
// right the explanation and the sample words.
class TVoiceFrame3 : public PronunciationFrame
{
    Q_OBJECT

public:
    TVoiceFrame3(ModuleContext &context, QWidget *parent = nullptr);
    ~TVoiceFrame3() override;

    PhoneticLesson &lesson() { return m_lesson; }
    // A symbol's button by its code ("h12").
    QToolButton *symbolButton(const QString &code) const { return m_symbols.value(code); }
    const QList<QLabel *> &rowLabels() const { return m_rowLabels; }

    QLabel *SymbolPanel = nullptr;
    QTextBrowser *ExplainViewer = nullptr;
    QTableWidget *SampleGrid = nullptr;

private:
    QWidget *buildChart();
    void showSamples();

    PhoneticLesson m_lesson;
    QHash<QString, QToolButton *> m_symbols;
    QList<QLabel *> m_rowLabels;
};
