#pragma once

#include "messenger.h"

class QWidget;

// Message boxes as real modal windows, with Chinese button captions.
class WidgetMessenger : public Messenger
{
public:
    // `parent` centres the boxes; it may change as windows come and go.
    explicit WidgetMessenger(QWidget *parent = nullptr)
        : m_parent(parent)
    {
    }
    void setParent(QWidget *parent) { m_parent = parent; }

    void inform(const QString &title, const QString &text, Icon icon = Icon::Information) override;
    bool ask(const QString &title, const QString &text, Icon icon = Icon::Question) override;
    bool confirm(const QString &title, const QString &text, Icon icon = Icon::Information) override;

private:
    QWidget *m_parent;
};
