#pragma once

#include "userlib/importform.h"

// "单词批量导入(单元)": words into a unit, in numbered groups.
class TWordImportForm1 final : public TImportForm
{
public:
    TWordImportForm1(AppContext &context, Balloons *balloons, QWidget *parent = nullptr)
        : TImportForm(BookKind::Word, SpreadsheetImport::Target::Unit, context, balloons, parent)
    {
    }
};

// "单词批量导入(组)": words into one group.
class TWordImportForm2 final : public TImportForm
{
public:
    TWordImportForm2(AppContext &context, Balloons *balloons, QWidget *parent = nullptr)
        : TImportForm(BookKind::Word, SpreadsheetImport::Target::Group, context, balloons, parent)
    {
    }
};

// "句子批量导入(单元)": sentences into a unit, in numbered groups.
class TSentenceImportForm1 final : public TImportForm
{
public:
    TSentenceImportForm1(AppContext &context, Balloons *balloons, QWidget *parent = nullptr)
        : TImportForm(BookKind::Sentence, SpreadsheetImport::Target::Unit, context, balloons, parent)
    {
    }
};

// "句子批量导入(组)": sentences into one group.
class TSentenceImportForm2 final : public TImportForm
{
public:
    TSentenceImportForm2(AppContext &context, Balloons *balloons, QWidget *parent = nullptr)
        : TImportForm(BookKind::Sentence, SpreadsheetImport::Target::Group, context, balloons, parent)
    {
    }
};
