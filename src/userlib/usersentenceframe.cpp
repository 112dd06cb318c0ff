/*
 * The word library screen: a UserLibraryFrame set to sentences.
 */
#include "usersentenceframe.h"

TUserSentenceFrame::TUserSentenceFrame(ModuleContext &context, QWidget *parent)
    : UserLibraryFrame(ModuleKind::UserSentences, BookKind::Sentence, context, parent)
{
}
