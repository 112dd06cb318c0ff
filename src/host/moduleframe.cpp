/*
 * Names the frame after its module kind and lets style sheets paint it.
 */
#include "moduleframe.h"

ModuleFrame::ModuleFrame(ModuleKind kind, ModuleContext &context, QWidget *parent)
    : QWidget(parent)
    , m_ctx(context)
    , m_kind(kind)
{
    setObjectName(frameName());
    setAttribute(Qt::WA_StyledBackground);
}
