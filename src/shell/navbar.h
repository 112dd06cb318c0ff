#pragma once

#include "navigation.h"

#include <QScrollArea>
#include <QToolButton>
#include <QWidget>

class QButtonGroup;
class QVBoxLayout;

// A navigation button: 172 × 77, a 38-pixel icon above a left-aligned caption.
class NavButton : public QToolButton
{
    Q_OBJECT

public:
    explicit NavButton(const NavButtonSpec &spec, QWidget *parent = nullptr);
    const NavButtonSpec &spec() const { return m_spec; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    NavButtonSpec m_spec;
    bool m_hover = false;
};

// The frame of one open group ("BarFrame1" … "BarFrame6"): its buttons stacked from the
// top in a scroll box. Module buttons form one radio group, so the hosted module's button
// stays pressed; any of them can also be released (home page).
class TBarFrame : public QScrollArea
{
    Q_OBJECT

public:
    TBarFrame(int group, const NavGroupSpec &spec, QWidget *parent = nullptr);

    int group() const { return m_group; }
    // Buttons in their order, hidden ones included.
    const QList<NavButton *> &buttons() const { return m_buttons; }
    NavButton *button(int index) const { return m_buttons.value(index); }
    // Visible buttons, in order: what the home page's "press the n-th button" counts.
    QList<NavButton *> visibleButtons() const;

    void releaseAll();
    void setPressed(NavButton *button);

signals:
    void buttonClicked(int group, int index);

private:
    int m_group;
    QButtonGroup *m_radio;
    QList<NavButton *> m_buttons;
};

// The collapsible bar docked on the right ("sFrameLookBar1"): six group headers, at most
// one group open; opening a group creates a fresh TBarFrame, closing destroys it.
class NavigationBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 188;
    static constexpr int kTitleHeight = 42;

    explicit NavigationBar(QWidget *parent = nullptr);

    int openGroup() const { return m_open; } // −1 when none
    TBarFrame *openFrame() const { return m_frame; }

    // Opens `group` (closing the one open before); −1 closes all.
    void setOpenGroup(int group);
    void setGroupCaption(int group, const QString &caption);

signals:
    // A header was clicked by the user (before the group opens or closes).
    void headerClicked(int group);
    // After a group frame has been created.
    void groupOpened(int group, TBarFrame *frame);
    void buttonClicked(int group, int index);

private:
    void updateHeaders();

    QVBoxLayout *m_layout;
    QList<QToolButton *> m_headers;
    TBarFrame *m_frame = nullptr;
    int m_open = -1;
};
