/*
 * A document frame for the grammar, built from the grammar tables.
 */
#include "grammarframe.h"

TGrammarFrame::TGrammarFrame(ModuleContext &context, QWidget *parent)
    : DocumentFrame(ModuleKind::Grammar, DocumentBrowser::grammar(), context, parent)
{
}
