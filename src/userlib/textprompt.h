#pragma once

#include <QString>

#include <optional>

// The input box the libraries ask names with: a title, a prompt and an empty field. The
// window layer shows a real box; tests answer from a script.
class TextPrompt
{
public:
    virtual ~TextPrompt() = default;

    // The text typed, or nothing when the learner cancelled.
    virtual std::optional<QString> askText(const QString &title, const QString &prompt) = 0;
};
