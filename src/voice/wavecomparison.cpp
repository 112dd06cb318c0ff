/*
 * Lays out the pronunciation lesson's two wave panels, each with a two-character vertical caption
 * on its left, and can put the recording gauge under them. The widget gives the lesson the fixed
 * panel size. It then redraws whichever panel panelChanged names with the lesson's picture for
 * that panel. The fixed size policy keeps the panels at that size.
 */
#include "wavecomparison.h"

#include "base/fonts.h"
#include "drawpanel.h"
#include "pronunciationlesson.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

QLabel *verticalCaption(const QString &top, const QString &bottom, QWidget *parent)
{
    auto *label = new QLabel(top + u'\n' + bottom, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts::chinese(13));
    // The 18-pixel width holds one character per line, so the two characters stack vertically.
    label->setFixedWidth(18);
    return label;
}

} // namespace

WaveComparison::WaveComparison(PronunciationLesson &lesson, QProgressBar *gauge, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(5);
    DrawPanel1 = new TDrawPanel(this);
    DrawPanel1->setObjectName(QStringLiteral("DrawPanel1"));
    DrawPanel2 = new TDrawPanel(this);
    DrawPanel2->setObjectName(QStringLiteral("DrawPanel2"));
    grid->addWidget(verticalCaption(QStringLiteral("源"), QStringLiteral("音"), this), 0, 0);
    grid->addWidget(DrawPanel1, 0, 1);
    grid->addWidget(verticalCaption(QStringLiteral("录"), QStringLiteral("音"), this), 1, 0);
    grid->addWidget(DrawPanel2, 1, 1);
    if (gauge) {
        // Reparenting gives this widget ownership of the gauge. Its width matches the panels above
        // it.
        gauge->setParent(this);
        gauge->setFixedWidth(PronunciationLesson::kPanelSize.width());
        grid->addWidget(gauge, 2, 1);
    }
    lesson.setPanelSize(PronunciationLesson::kPanelSize);
    // The lambda holds the lesson by reference, so the lesson must outlive this widget's
    // connection.
    connect(&lesson, &PronunciationLesson::panelChanged, this, [this, &lesson](int panel) {
        // Any panel number other than DrawPanel1 goes to DrawPanel2.
        TDrawPanel *target = panel == PronunciationLesson::DrawPanel1 ? DrawPanel1 : DrawPanel2;
        target->setPicture(lesson.picture(PronunciationLesson::Panel(panel)));
    });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WaveComparison::setColours(const QColor &background, const QColor &border)
{
    DrawPanel1->setColours(background, border);
    DrawPanel2->setColours(background, border);
}
