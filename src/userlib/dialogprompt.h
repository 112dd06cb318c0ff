#pragma once

#include "userlib/textprompt.h"

class QWidget;

// The input box as a real modal window with Chinese buttons.
class DialogPrompt : public TextPrompt
{
public:
    explicit DialogPrompt(QWidget *parent)
        : m_parent(parent)
    {
    }

    std::optional<QString> askText(const QString &title, const QString &prompt) override;

private:
    QWidget *m_parent;
};
