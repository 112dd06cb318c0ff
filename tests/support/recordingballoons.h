#pragma once

#include "base/balloonhint.h"

#include <QList>
#include <QStringList>

// A balloon window stand-in for frame tests: it records every balloon it is asked to show
// and counts the hides.
class RecordingBalloons : public Balloons
{
public:
    struct Shown
    {
        QWidget *anchor;
        QPoint spot;
        QString title;
        QString text;
        Placement placement;
    };

    void showAt(QWidget *anchor, QPoint spot, const QString &title, const QString &text,
                Placement placement) override
    {
        shown.append({anchor, spot, title, text, placement});
        visible = true;
    }
    void hideBalloon() override
    {
        visible = false;
        ++hidden;
    }

    // "anchor's object name|title|text" of each balloon shown, in order.
    QStringList lines() const
    {
        QStringList result;
        for (const Shown &s : shown)
            result << (s.anchor ? s.anchor->objectName() : QString()) + u'|' + s.title + u'|' + s.text;
        return result;
    }

    QList<Shown> shown;
    bool visible = false;
    int hidden = 0;
};
