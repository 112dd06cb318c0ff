#pragma once

#include "userlib/userlibraryframe.h"

// 用户句子: the learner's own sentence library.
class TUserSentenceFrame : public UserLibraryFrame
{
    Q_OBJECT

public:
    TUserSentenceFrame(ModuleContext &context, QWidget *parent = nullptr);
};
