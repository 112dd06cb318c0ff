#pragma once

#include "documentframe.h"

// 外语语音: the introduction to Italian pronunciation, a contents tree and its pages.
class TVoiceFrame1 : public DocumentFrame
{
    Q_OBJECT

public:
    TVoiceFrame1(ModuleContext &context, QWidget *parent = nullptr);
};
