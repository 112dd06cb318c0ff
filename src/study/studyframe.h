#pragma once

#include "host/moduleframe.h"
#include "study/studymodule.h"

#include <span>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class StudySettingsPanel;

// The base of the study screens' frames: the study settings panel at the top, one page per
// mode, the mode bar at the bottom; the lesson menu and its hint, the browse grid bound to the
// module's grid model with its columns laid out from the model's list, the save-word menu and
// the skin's common rules. A screen adds its pages and shows its own view.
class StudyFrame : public ModuleFrame
{
    Q_OBJECT

public:
    ~StudyFrame() override;

    void start() override;
    void release() override;
    std::optional<CurrentLesson> currentLesson(BookKind kind) const override;
    void applyLesson(BookKind kind, const LessonSelection &selection) override;

    // Named controls, for the code that drives them (and tests).
    StudySettingsPanel *SettingsPanel = nullptr;
    QStackedWidget *PageControl = nullptr;
    // The browse page's bar, on the screens that have one.
    QPushButton *PauseButton = nullptr;
    QPushButton *StopButton = nullptr;
    QPushButton *PriorButton = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *PlayButton = nullptr;
    QPushButton *FullScreenButton = nullptr;
    QLabel *PositionPanel = nullptr;

signals:
    // "全屏" or a double-click on the browse page's texts: for the full-screen presenter.
    void fullScreenRequested();

protected:
    // Takes `module` as its child.
    StudyFrame(ModuleKind kind, ModuleContext &context, StudyModule *module, BookKind book,
               QWidget *parent = nullptr);
    StudyModule *studyModule() const { return m_module; }

    // Lays out the panel, the pages and the mode bar; the mode buttons open the module's modes.
    // With `allSettings` false only the speed and the random order act.
    void buildFrame(const QList<QWidget *> &pages, const QStringList &modeCaptions,
                    std::span<QToolButton *> modeButtons, bool allSettings);
    // The browse grid: its columns take the model's fonts and width shares.
    QTableView *makeGrid(QWidget *parent, const QString &name, const QList<QFont> &columnFonts);

    // Shows the module's panel, the current page and the mode pictures (0 plain, 1 active,
    // 2 completed, drawn with `modeIcons` when given).
    void renderPanel(int page, std::span<const int> pictures, std::span<QToolButton *const> modeButtons,
                     const char *const *modeIcons);
    // The browse page's bar: "暂 停" … "播 放", then `extra` when given, "全屏" and the position.
    QHBoxLayout *buildBrowseBar(QWidget *page, QPushButton *extra = nullptr);
    // The browse page's bar and the grid, as the module's view says.
    void renderBrowse();

    void showLessonMenu();
    void showSaveWordMenu(QPushButton *below);
    void showLessonHint();
    // The skin's rules every study screen shares, then the screen's own; %1 … %8 stand for
    // window, panel, border, accent, light, dark and pale accent, text.
    void applySkinRules(const QString &ownRules);

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool m_rendering = false;

private:
    void bindGrid(bool bound);
    void syncGridRow();
    void layoutGridColumns();

    StudyModule *m_module;
    BookKind m_book;
    QTableView *m_grid = nullptr;
    bool m_gridBound = false;
};
