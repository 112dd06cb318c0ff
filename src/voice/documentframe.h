#pragma once

#include "documentbrowser.h"
#include "host/moduleframe.h"

class QFrame;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The layout the sounds lesson and the grammar share: on the left a side panel that folds
// away, with "收起目录", "展开目录" and "隐藏" above the contents tree; on the right the
// document viewer. A thin hot spot between the two brings the folded panel back.
class DocumentFrame : public ModuleFrame
{
    Q_OBJECT

public:
    DocumentFrame(ModuleKind kind, DocumentBrowser::Tables tables, ModuleContext &context,
                  QWidget *parent = nullptr);

    void start() override;
    void applySkin() override;

    DocumentBrowser &browser() { return m_browser; }

    // "收起目录": everything closes but the selected node, which opens one level.
    void CollapseButtonClick();
    // "展开目录": everything opens.
    void ExpandButtonClick();
    // "隐藏", and the hot spot: folds the side panel away or brings it back.
    void setSidePanelShown(bool shown);

    QTreeWidget *TreeList = nullptr;
    QTextBrowser *RichViewer = nullptr;
    QFrame *SidePanel = nullptr;
    QToolButton *CollapseButton = nullptr;
    QToolButton *ExpandButton = nullptr;
    QToolButton *HideButton = nullptr;
    QToolButton *HotSpot = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTree();
    void nodeClicked(QTreeWidgetItem *item);
    void showDocument(const QString &html);

    DocumentBrowser m_browser;
};
