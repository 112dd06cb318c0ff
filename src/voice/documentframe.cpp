/*
 * Shows a DocumentBrowser as a side panel holding a contents tree, beside a rich-text viewer. The
 * tree stays empty until start() loads it through the browser, builds the tree widget and reopens
 * the page kept from the last visit. Each tree item carries its node's index in Qt::UserRole, and
 * clicks and the last page are mapped back to the browser through it. The browser's
 * documentChanged and scrollToTop signals drive the viewer. The hide button and the narrow HotSpot
 * beside the panel hide it and show it again.
 */
#include "documentframe.h"

#include "base/appcontext.h"
#include "base/fonts.h"
#include "base/skin.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

constexpr int kSidePanelWidth = 250;
constexpr int kIconSize = 16;

QPixmap treeImage(int index)
{
    static const char *const kFiles[] = {":/icons/doc_chapter.svg", ":/icons/doc_selected.svg",
                                         ":/icons/doc_first.svg"};
    // Indices outside 0 to 2 get a transparent square of the same size, so captions without an
    // icon still line up with the others.
    if (index < 0 || index > 2) {
        QPixmap blank(kIconSize, kIconSize);
        blank.fill(Qt::transparent);
        return blank;
    }
    return QIcon(QString::fromLatin1(kFiles[index])).pixmap(kIconSize, kIconSize);
}

// One icon per node: the tree view draws the Selected form for the selected node.
QIcon nodeIcon(int image, int selectedImage)
{
    QIcon icon;
    icon.addPixmap(treeImage(image), QIcon::Normal);
    icon.addPixmap(treeImage(selectedImage), QIcon::Selected);
    return icon;
}

QToolButton *smallButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    // Auto-raise draws no button frame until the pointer is over it; the side bar's stylesheet
    // supplies the text colour and the hover background.
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Fonts::chinese(12));
    return b;
}

} // namespace

DocumentFrame::DocumentFrame(ModuleKind kind, DocumentBrowser::Tables tables, ModuleContext &context,
                             QWidget *parent)
    : ModuleFrame(kind, context, parent)
    , m_browser(context.app.databases, context.app.messenger, std::move(tables), &context.app.settings)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    SidePanel = new QFrame(this);
    SidePanel->setObjectName(QStringLiteral("SidePanel"));
    SidePanel->setFixedWidth(kSidePanelWidth);
    auto *side = new QVBoxLayout(SidePanel);
    side->setContentsMargins(1, 1, 1, 1);
    side->setSpacing(0);

    auto *bar = new QWidget(SidePanel);
    bar->setObjectName(QStringLiteral("SideBar"));
    bar->setFixedHeight(26);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 1, 4, 1);
    buttons->setSpacing(2);
    CollapseButton = smallButton(QStringLiteral("收起目录"), QStringLiteral("CollapseButton"), bar);
    ExpandButton = smallButton(QStringLiteral("展开目录"), QStringLiteral("ExpandButton"), bar);
    HideButton = smallButton(QStringLiteral("隐藏"), QStringLiteral("HideButton"), bar);
    buttons->addWidget(CollapseButton);
    buttons->addWidget(ExpandButton);
    buttons->addStretch();
    buttons->addWidget(HideButton);
    side->addWidget(bar);

    TreeList = new QTreeWidget(SidePanel);
    TreeList->setObjectName(QStringLiteral("TreeList"));
    TreeList->setHeaderHidden(true);
    TreeList->setColumnCount(1);
    TreeList->setRootIsDecorated(false);
    TreeList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeList->setIconSize(QSize(kIconSize, kIconSize));
    TreeList->setFont(Fonts::chinese(14));
    TreeList->setFrameShape(QFrame::NoFrame);
    // Tooltip events arrive at the viewport, not at the tree itself; eventFilter answers them.
    TreeList->viewport()->installEventFilter(this);
    side->addWidget(TreeList, 1);
    row->addWidget(SidePanel);

    HotSpot = new QToolButton(this);
    HotSpot->setObjectName(QStringLiteral("HotSpot"));
    HotSpot->setFixedWidth(9);
    HotSpot->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    HotSpot->setCursor(Qt::PointingHandCursor);
    HotSpot->setArrowType(Qt::LeftArrow);
    HotSpot->setToolTip(QStringLiteral("隐藏目录"));
    row->addWidget(HotSpot);

    RichViewer = new QTextBrowser(this);
    RichViewer->setObjectName(QStringLiteral("RichViewer"));
    RichViewer->setReadOnly(true);
    // Links are not followed, so clicking one inside a page does not replace the document.
    RichViewer->setOpenLinks(false);
    // Italian in the foreign face; Chinese falls through its substitutes to a CJK face.
    RichViewer->document()->setDefaultFont(Fonts::foreign(16));
    RichViewer->document()->setDocumentMargin(14);
    RichViewer->setPlaceholderText(QStringLiteral("请在左边的目录中选择要阅读的内容。"));
    row->addWidget(RichViewer, 1);

    connect(CollapseButton, &QToolButton::clicked, this, &DocumentFrame::CollapseButtonClick);
    connect(ExpandButton, &QToolButton::clicked, this, &DocumentFrame::ExpandButtonClick);
    connect(HideButton, &QToolButton::clicked, this, [this] { setSidePanelShown(false); });
    // The HotSpot toggles: it shows the panel when it is hidden and hides it when it is shown.
    connect(HotSpot, &QToolButton::clicked, this, [this] { setSidePanelShown(SidePanel->isHidden()); });
    connect(TreeList, &QTreeWidget::itemClicked, this, &DocumentFrame::nodeClicked);
    // Activation, such as pressing Enter, opens a node just as a click does.
    connect(TreeList, &QTreeWidget::itemActivated, this, &DocumentFrame::nodeClicked);
    connect(&m_browser, &DocumentBrowser::documentChanged, this, &DocumentFrame::showDocument);
    connect(&m_browser, &DocumentBrowser::scrollToTop, this, [this] {
        // The scroll position is reset after every choice of a node, including a grouping node
        // whose page stays on show.
        RichViewer->verticalScrollBar()->setValue(0);
        RichViewer->viewport()->update();
    });
}

void DocumentFrame::start()
{
    applySkin();
    m_browser.open();
    buildTree();
    // Clicking the button expands the whole tree and moves the focus into it.
    if (!m_browser.tree().isEmpty())
        ExpandButton->click();
    // Back where the learner left off.
    const int last = m_browser.lastNode();
    // The loop is skipped when no last node is known. setCurrentItem emits no itemClicked, so the
    // browser is told directly.
    for (QTreeWidgetItemIterator it(TreeList); last >= 0 && *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == last) {
            TreeList->setCurrentItem(*it);
            TreeList->scrollToItem(*it, QAbstractItemView::PositionAtCenter);
            m_browser.nodeClicked(last);
            break;
        }
    }
}

void DocumentFrame::applySkin()
{
    const QColor borderColour = Skin::instance().borderColor();
    const QString border = borderColour.name();
    // lighter(150) is the HotSpot's hover colour. The side bar's gradient runs from lighter(112)
    // to darker(125), and the darker end is also the hover background of the bar's buttons.
    const QString light = borderColour.lighter(150).name();
    SidePanel->setStyleSheet(
        QStringLiteral("QFrame#SidePanel { border: 1px solid %1; background: white; }"
                       "QWidget#SideBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                       " stop:0 %2, stop:1 %3); }"
                       "QWidget#SideBar QToolButton { color: white; font-weight: bold; }"
                       "QWidget#SideBar QToolButton:hover { background: %3; border-radius: 3px; }")
            .arg(border, borderColour.lighter(112).name(), borderColour.darker(125).name()));
    HotSpot->setStyleSheet(QStringLiteral("QToolButton#HotSpot { border: none; background: %1; }"
                                          "QToolButton#HotSpot:hover { background: %2; }")
                               .arg(border, light));
}

void DocumentFrame::buildTree()
{
    TreeList->clear();
    const DocumentTree &tree = m_browser.tree();
    // Items are made first, in table order, so a child listed before its parent already exists
    // when the links are made below.
    QList<QTreeWidgetItem *> items(tree.size(), nullptr);
    for (int i = 0; i < tree.size(); ++i) {
        const DocumentTree::Node &node = tree.node(i);
        auto *item = new QTreeWidgetItem(QStringList{node.caption});
        // The node's index in the browser's tree, read back by nodeClicked and start.
        item->setData(0, Qt::UserRole, i);
        item->setIcon(0, nodeIcon(tree.imageIndex(i), tree.selectedImageIndex(i)));
        items[i] = item;
    }
    // Parents before children: a child may come before its parent in the table.
    for (int root : tree.roots())
        TreeList->addTopLevelItem(items[root]);
    // Each node's children are attached from its own list, so the tree widget follows DocumentTree
    // whatever the row order.
    for (int i = 0; i < tree.size(); ++i)
        for (int child : tree.node(i).children)
            items[i]->addChild(items[child]);
}

void DocumentFrame::nodeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    m_browser.nodeClicked(item->data(0, Qt::UserRole).toInt());
}

void DocumentFrame::showDocument(const QString &html)
{
    // Updates are held while the page is replaced, so the viewer is painted once, with the new
    // content.
    RichViewer->setUpdatesEnabled(false);
    RichViewer->setHtml(html);
    RichViewer->setUpdatesEnabled(true);
}

void DocumentFrame::CollapseButtonClick()
{
    TreeList->collapseAll();
    if (QTreeWidgetItem *selected = TreeList->currentItem()) {
        // After collapsing, the current item's ancestors and the item itself are opened again, so
        // the selection stays in view.
        for (QTreeWidgetItem *p = selected->parent(); p; p = p->parent())
            p->setExpanded(true);
        selected->setExpanded(true);
        TreeList->scrollToItem(selected);
    }
    TreeList->setFocus();
}

void DocumentFrame::ExpandButtonClick()
{
    TreeList->expandAll();
    TreeList->setFocus();
}

void DocumentFrame::setSidePanelShown(bool shown)
{
    SidePanel->setVisible(shown);
    // The arrow points the way the panel would move: left while it is shown, right while it is
    // hidden.
    HotSpot->setArrowType(shown ? Qt::LeftArrow : Qt::RightArrow);
    HotSpot->setToolTip(shown ? QStringLiteral("隐藏目录") : QStringLiteral("显示目录"));
}

bool DocumentFrame::eventFilter(QObject *watched, QEvent *event)
{
    // A hint only where the caption does not fit.
    if (watched == TreeList->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        QTreeWidgetItem *item = TreeList->itemAt(help->pos());
        if (!item) {
            QToolTip::hideText();
            return true;
        }
        const QRect rect = TreeList->visualItemRect(item);
        // The needed width is the icon, 8 pixels of spacing and the caption's advance, counted
        // from the item's left edge, which includes its indentation. With the item at x = 40, a
        // 16-pixel icon and a 200-pixel caption, 264 is needed, so in a 230-pixel viewport the tip
        // shows.
        const int needed =
            TreeList->iconSize().width() + 8 + TreeList->fontMetrics().horizontalAdvance(item->text(0));
        if (rect.x() + needed > TreeList->viewport()->width())
            QToolTip::showText(help->globalPos(), item->text(0), TreeList->viewport(), rect);
        else
            QToolTip::hideText();
        // The event is consumed in every case, so the view's default tooltip never appears over
        // the tree.
        return true;
    }
    // All other events go on to the base frame.
    return ModuleFrame::eventFilter(watched, event);
}
