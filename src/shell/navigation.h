#pragma once

#include "base/modulekind.h"

#include <QList>
#include <QRect>
#include <QString>

// What a navigation button does when pressed.
enum class NavAction
{
    OpenModule, // creates the module frame named by `module`
    MiniWord,   // shows the mini word window
    SystemSettings,
    Upgrade, // no action
    Help,
    About,
    HomePage,
    Feedback,
    None, // hidden typing game
};

struct NavButtonSpec
{
    QString caption;
    QString icon; // resource name under ":/icons/"
    NavAction action;
    ModuleKind module = ModuleKind::None;
    bool visible = true;
    bool toggle = false; // module buttons stay pressed while their module is hosted
};

struct NavGroupSpec
{
    QString caption;
    QString icon;
    QString frameName; // "BarFrame1" …
    QList<NavButtonSpec> buttons;
};

// The six groups of the navigation bar, in order.
const QList<NavGroupSpec> &navigationGroups();

// The feedback mail as a "mailto:" link; `today` as yyyy-MM-dd.
QString feedbackMailLink(const QString &address, int year, int month, int day);

// Where a module frame sits in a work area of `area`: the alphabet and phonetic lessons keep
// their 804 × 626 design size, centred, once the area is at least 815 wide and more than 636
// high; every other frame (and those two in a smaller area) fills it less a 5-pixel margin.
QRect modulePlacement(ModuleKind kind, QSize area);
