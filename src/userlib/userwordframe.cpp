/*
 * The word library screen: a UserLibraryFrame set to words.
 */
#include "userwordframe.h"

TUserWordFrame::TUserWordFrame(ModuleContext &context, QWidget *parent)
    : UserLibraryFrame(ModuleKind::UserWords, BookKind::Word, context, parent)
{
}
