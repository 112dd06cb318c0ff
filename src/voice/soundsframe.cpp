/*
 * Sounds-module frame: a DocumentFrame showing DocumentBrowser's sounds document.
 */
#include "soundsframe.h"

TVoiceFrame1::TVoiceFrame1(ModuleContext &context, QWidget *parent)
    : DocumentFrame(ModuleKind::Sounds, DocumentBrowser::sounds(), context, parent)
{
}
