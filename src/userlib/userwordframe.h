#pragma once

#include "userlib/userlibraryframe.h"

// 用户单词: the learner's own word library.
class TUserWordFrame : public UserLibraryFrame
{
    Q_OBJECT

public:
    TUserWordFrame(ModuleContext &context, QWidget *parent = nullptr);
};
