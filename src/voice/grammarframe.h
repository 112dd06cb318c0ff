#pragma once

#include "documentframe.h"

// 语法学习: the grammar chapters, a contents tree of parts, chapters and sections.
class TGrammarFrame : public DocumentFrame
{
    Q_OBJECT

public:
    TGrammarFrame(ModuleContext &context, QWidget *parent = nullptr);
};
