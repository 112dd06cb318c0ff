/*
 * Drives the user word and sentence frames and their import dialogs as real, shown windows under
 * QtTest. Each test builds a Host that owns a fresh LibraryDatabase, a balloon recorder and a
 * ModuleContext pointing at both. It may seed one unit with three entries through LibraryStore,
 * then opens a frame with open(), which shows, activates and starts it and waits for the database
 * to settle. Tests then click and type on the frame's widgets and check enabled states, focus,
 * grid contents and layout, database rows, and the balloons and messages shown. The import-dialog
 * tests replace the file picker with a lambda that returns a fixture spreadsheet.
 */
#include "base/balloonhint.h"
#include "host/moduleframe.h"
#include "recordingballoons.h"
#include "userlib/importforms.h"
#include "userlib/librarygrid.h"
#include "userlib/usersentenceframe.h"
#include "userlib/userwordframe.h"

#include "libraryfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

namespace {

// Joins the compile-time ZV_USERLIB_DATA directory and a file name, so the import tests read
// fixture spreadsheets without a file dialog or any dependence on the working directory.
QString fixture(const char *name)
{
    return QStringLiteral(ZV_USERLIB_DATA "/") + QString::fromLatin1(name);
}

} // namespace

class UserLibFrames : public QObject
{
    Q_OBJECT

private:
    // Everything one frame needs to run. Members are built in declaration order, so db and
    // balloons exist before context takes db.context and the address of balloons, and they are
    // destroyed after it.
    struct Host
    {
        LibraryDatabase db;
        RecordingBalloons balloons;
        ModuleContext context{db.context, &balloons, nullptr};
    };

    // Writes one unit and three entries into its first group straight through a LibraryStore of
    // the given kind, bypassing any frame, so a frame opened afterwards has to load them. A
    // failing QVERIFY here returns only from this helper, not from the calling test.
    static void seed(Host &host, BookKind kind)
    {
        LibraryStore store(host.db.databases, host.db.codec, kind);
        QVERIFY(store.addUnit(QStringLiteral("Viaggio")).ok());
        // The group name is the unit name plus the first-group suffix, the same name UserLibrary
        // gives the group it creates with a new unit.
        for (const auto &[text, meaning] :
             {std::pair{"città", "城市"}, {"treno", "火车"}, {"stazione", "车站"}})
            QVERIFY(store
                        .insertEntry(
                            QStringLiteral("Viaggio"), QStringLiteral("Viaggio第1组"),
                            {0, QString::fromUtf8(text), QStringLiteral("n."), QString::fromUtf8(meaning)})
                        .ok());
    }

    // The fixed 804x626 size makes the later layout checks (column widths, overlaps) repeatable.
    // Activation is awaited because the focus checks need an active window, but a timeout only
    // warns. start() runs after the window is shown, and settle() lets the loads it triggers
    // finish before the test reads the widgets.
    template <typename Frame> static std::unique_ptr<Frame> open(Host &host)
    {
        auto frame = std::make_unique<Frame>(host.context);
        frame->resize(804, 626);
        frame->show();
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame.get()))
            qWarning("the frame did not become active");
        frame->start();
        host.db.settle();
        return frame;
    }

private slots:
    void anEmptyLibraryOffersOnlyANewUnit()
    {
        Host host;
        auto frame = open<TUserWordFrame>(host);
        QCOMPARE(frame->objectName(), QStringLiteral("UserWordFrame"));
        // With no unit only sSpeedButton1 (new unit) is usable; every other unit, group and entry
        // button listed below must be disabled, each named in its own failure message.
        QVERIFY(frame->sSpeedButton1->isEnabled());
        for (QPushButton *b :
             {frame->sSpeedButton2, frame->sSpeedButton3, frame->sSpeedButton12, frame->sSpeedButton4,
              frame->sSpeedButton5, frame->sSpeedButton6, frame->sSpeedButton13, frame->sBitBtn1,
              frame->sBitBtn2, frame->sBitBtn3, frame->sBitBtn4, frame->sBitBtn5})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // Only a substring of the grid's hint is checked, so the surrounding wording can change
        // freely.
        QVERIFY(frame->DBGridEh1->hint().contains(QStringLiteral("还没有单元")));
        QVERIFY(frame->sEdit1->isReadOnly());
    }

    void theGridShowsDecodedEntriesAndFollowsTheCurrentRow()
    {
        Host host;
        seed(host, BookKind::Word);
        auto frame = open<TUserWordFrame>(host);
        QCOMPARE(frame->sListBox1->count(), 1);
        QCOMPARE(frame->sListBox2->item(0)->text(), QStringLiteral("Viaggio第1组"));
        QAbstractItemModel *model = frame->DBGridEh1->model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("单词"));
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("词意"));
        // Cells show decoded text, while the database stores it enciphered through the codec.
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("città"));
        QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("城市"));
        // The text column and the meaning column carry different font families, set per cell
        // through Qt::FontRole.
        QCOMPARE(model->index(0, 0).data(Qt::FontRole).value<QFont>().family(), QStringLiteral("ZvTahoma"));
        QCOMPARE(model->index(0, 2).data(Qt::FontRole).value<QFont>().family(), QStringLiteral("宋体"));
        QCOMPARE(frame->sEdit1->text(), QStringLiteral("città"));

        // Selecting a row copies that row's fields into sEdit1 and sMemo1, and a current row
        // enables sBitBtn2.
        frame->DBGridEh1->selectRow(2);
        QCOMPARE(frame->sEdit1->text(), QStringLiteral("stazione"));
        QCOMPARE(frame->sMemo1->toPlainText(), QStringLiteral("车站"));
        QVERIFY(frame->sBitBtn2->isEnabled());

        // The columns fill the grid, nothing scrolls sideways, the meaning takes the most room.
        QTableView *grid = frame->DBGridEh1;
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
        // The three widths may fall up to 2 pixels short of the viewport, which leaves room for
        // rounding when the columns are stretched to fill it. The required order is meaning wider
        // than text, and text wider than the middle column.
        const int used = grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2);
        QVERIFY2(used <= grid->viewport()->width() && used >= grid->viewport()->width() - 2,
                 qPrintable(QStringLiteral("%1 of %2").arg(used).arg(grid->viewport()->width())));
        QVERIFY(grid->columnWidth(2) > grid->columnWidth(0) && grid->columnWidth(0) > grid->columnWidth(1));
    }

    void enterMovesThroughTheFieldsToSaveAndGiveUpLeavesNoRow()
    {
        Host host;
        seed(host, BookKind::Word);
        auto frame = open<TUserWordFrame>(host);

        // sBitBtn1 opens a new entry: a blank fourth row appears, the grid and the unit list are
        // locked, only save (sBitBtn4) among the entry buttons is offered, and the empty text
        // field takes focus.
        QTest::mouseClick(frame->sBitBtn1, Qt::LeftButton);
        QVERIFY(!frame->sEdit1->isReadOnly());
        QVERIFY(frame->sEdit1->text().isEmpty());
        QVERIFY(!frame->DBGridEh1->isEnabled());
        QVERIFY(!frame->sListBox1->isEnabled());
        QVERIFY(frame->sBitBtn4->isEnabled());
        QVERIFY(!frame->sBitBtn1->isEnabled());
        QCOMPARE(frame->DBGridEh1->model()->rowCount(), 4);
        QVERIFY(frame->sEdit1->hasFocus());

        QTest::keyClicks(frame->sEdit1, QStringLiteral("binario"));
        QTest::keyClick(frame->sEdit1, Qt::Key_Return);
        // Both Return and keypad Enter move on to the next field.
        QVERIFY(frame->sEdit2->hasFocus());
        QTest::keyClicks(frame->sEdit2, QStringLiteral("n."));
        QTest::keyClick(frame->sEdit2, Qt::Key_Enter);
        QVERIFY(frame->sMemo1->hasFocus());
        frame->sMemo1->insertPlainText(QStringLiteral("站台")); // typed through an input method
        QTest::keyClick(frame->sMemo1, Qt::Key_Return);
        QVERIFY(frame->sBitBtn4->hasFocus());
        QCOMPARE(frame->sMemo1->toPlainText(), QStringLiteral("站台")); // Enter was not typed

        // Return on the focused save button saves. The count is read with SQL so the row is proven
        // to be written, and focus goes back to sBitBtn1, ready for the next entry.
        QTest::keyClick(frame->sBitBtn4, Qt::Key_Return);
        QCOMPARE(host.db.rows(QStringLiteral("select count(*) from TB_Word")),
                 QStringList{QStringLiteral("4")});
        QCOMPARE(frame->DBGridEh1->model()->index(3, 0).data().toString(), QStringLiteral("binario"));
        QVERIFY(frame->sEdit1->isReadOnly());
        QVERIFY(frame->sBitBtn1->hasFocus());

        // Give up (sBitBtn5) must leave the database byte-for-byte as before, drop the blank row,
        // and show the previously current entry again.
        const QStringList before = host.db.snapshot();
        QTest::mouseClick(frame->sBitBtn1, Qt::LeftButton);
        QTest::keyClicks(frame->sEdit1, QStringLiteral("abbandonato"));
        QTest::mouseClick(frame->sBitBtn5, Qt::LeftButton);
        QCOMPARE(host.db.snapshot(), before);
        QCOMPARE(frame->DBGridEh1->model()->rowCount(), 4);
        QCOMPARE(frame->sEdit1->text(), QStringLiteral("binario"));
        QVERIFY(frame->DBGridEh1->isEnabled());
    }

    void sentenceFieldsTakeNoLineBreaks()
    {
        Host host;
        seed(host, BookKind::Sentence);
        auto frame = open<TUserSentenceFrame>(host);
        QCOMPARE(frame->objectName(), QStringLiteral("UserSentenceFrame"));
        // The sentence frame has no single-line text edit, so the pointer is null and both fields
        // are memos.
        QVERIFY(!frame->sEdit1);
        QCOMPARE(frame->DBGridEh1->model()->columnCount(), 2);
        QCOMPARE(frame->DBGridEh1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("句意"));

        QTest::mouseClick(frame->sBitBtn1, Qt::LeftButton);
        QVERIFY(frame->sMemo1->hasFocus());
        QTest::keyClicks(frame->sMemo1, QStringLiteral("Dove si compra il biglietto?"));
        // Return in a memo moves focus instead of inserting a line break; the exact texts checked
        // after saving confirm that no newline was stored.
        QTest::keyClick(frame->sMemo1, Qt::Key_Return);
        QVERIFY(frame->sMemo2->hasFocus());
        frame->sMemo2->insertPlainText(QStringLiteral("站台在哪里？"));
        QTest::keyClick(frame->sMemo2, Qt::Key_Return);
        QVERIFY(frame->sBitBtn4->hasFocus());
        QTest::mouseClick(frame->sBitBtn4, Qt::LeftButton);
        QCOMPARE(frame->DBGridEh1->model()->index(3, 0).data().toString(),
                 QStringLiteral("Dove si compra il biglietto?"));
        QCOMPARE(frame->DBGridEh1->model()->index(3, 1).data().toString(), QStringLiteral("站台在哪里？"));
    }

    void theUnitImportDialogChecksAndImports()
    {
        Host host;
        seed(host, BookKind::Word);
        auto frame = open<TUserWordFrame>(host);
        TImportForm *form = frame->unitImportForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("单词批量导入(单元)"));
        QCOMPARE(form->size(), QSize(677, 532));
        // prepare() takes the target unit and fills the unit label sLabel4 with it.
        form->prepare(frame->library().unit());
        form->show();
        QCOMPARE(form->sLabel4->text(), QStringLiteral("Viaggio"));
        // Setting 3 reads back as 15, so the spin box rejects values below that.
        form->sDecimalSpinEdit1->setValue(3);
        QCOMPARE(form->sDecimalSpinEdit1->value(), 15);

        // Import without a file shows exactly one balloon, anchored on the browse button sBitBtn1.
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QCOMPARE(host.balloons.shown.size(), 1);
        QCOMPARE(host.balloons.shown.last().anchor, form->sBitBtn1);
        QCOMPARE(host.balloons.shown.last().text, QStringLiteral("请选择Execl词库文件!"));

        // Replacing askOpenFile stands in for the file dialog; browsing then fills the path, the
        // sheet name and the field lists from the file.
        form->askOpenFile = [] { return fixture("words31.xls"); };
        QTest::mouseClick(form->sBitBtn1, Qt::LeftButton);
        QCOMPARE(form->sEdit1->text(), fixture("words31.xls"));
        QCOMPARE(form->sComboBox1->currentText(), QStringLiteral("words31"));
        // Four items for three columns (A1 to A3): index 0 is the empty choice, which is why index
        // 0 means no field was picked and triggers the balloon below.
        QCOMPARE(form->sComboBox2->count(), 4);
        QCOMPARE(form->sComboBox4->itemText(3), QStringLiteral("A3"));
        QCOMPARE(form->sComboBox2->currentIndex(), 0);
        // The footer's record count (31) matches the rows in the fixture file.
        QCOMPARE(form->footer->text(), QStringLiteral("记录数:31"));
        QCOMPARE(form->sDBGrid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A1"));
        QCOMPARE(form->sDBGrid1->columnWidth(0), 206);

        // The checks run in a fixed order: file first, then the text field (sComboBox2), then the
        // meaning field (sComboBox4). Each balloon is anchored on the control to fix.
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QCOMPARE(host.balloons.shown.last().anchor, form->sComboBox2);
        QCOMPARE(host.balloons.shown.last().text, QStringLiteral("请选择要导入单词的字段!"));
        form->sComboBox2->setCurrentIndex(1);
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QCOMPARE(host.balloons.shown.last().anchor, form->sComboBox4);
        QCOMPARE(host.balloons.shown.last().text, QStringLiteral("请选择要导入词意的字段!"));

        form->sComboBox4->setCurrentIndex(3);
        form->sComboBox3->setCurrentIndex(2);
        form->sCheckBox1->setChecked(true);
        form->sDecimalSpinEdit1->setValue(16);
        // The spy proves imported is emitted once. The form then hides and clears its path, so the
        // next showing starts empty.
        QSignalSpy done(form, &TImportForm::imported);
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QCOMPARE(done.size(), 1);
        QVERIFY(!form->isVisible());
        QVERIFY2(form->sEdit1->text().isEmpty(), "the next showing starts empty");
        // The import adds a second group to the unit, and after settling the grid holds 3 + 16
        // rows.
        host.db.settle();
        QCOMPARE(frame->sListBox2->count(), 2);
        QCOMPARE(frame->sListBox2->item(1)->text(), QStringLiteral("Viaggio第2组"));
        QCOMPARE(frame->DBGridEh1->model()->rowCount(), 3 + 16);
        QCOMPARE(host.db.messages().last(), QStringLiteral("单词批量已导入完成!"));
    }

    // A long unit and group name are cut with "…" (whole in the tooltip) and leave the sheet
    // list and the first-row box where they are.
    void longNamesAreCutWithoutCoveringTheOtherControls()
    {
        Host host;
        seed(host, BookKind::Word);
        auto frame = open<TUserWordFrame>(host);
        // The name mixes quotes, a semicolon and $(...) with Chinese and is repeated three times,
        // so it must pass through as plain text and cannot fit its label.
        const QString unit = QStringLiteral("旅行 'x'; $(id) 一个很长很长的单元名称").repeated(3);
        const QString group = unit + QStringLiteral("第1组");
        // The unit form has no group label, so groupLabel is null there and is skipped both in the
        // overlap list and in the elision loop.
        for (TImportForm *form : {frame->unitImportForm(), frame->groupImportForm()}) {
            form->prepare(unit, group);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            QVERIFY(form->sComboBox1->width() >= 170);
            QList<QWidget *> controls{form->sComboBox1, form->sLabel4, form->sCheckBox1, form->sEdit1};
            if (form->groupLabel)
                controls << form->groupLabel;
            // Every ordered pair of distinct controls is compared; no two geometries may
            // intersect.
            for (QWidget *a : controls)
                for (QWidget *b : controls)
                    QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                             qPrintable(a->objectName() + u" overlaps " + b->objectName()));
            for (QLabel *name : {form->sLabel4, form->groupLabel}) {
                if (!name)
                    continue;
                QVERIFY2(name->text().endsWith(u'…'), qPrintable(name->text()));
                // The elided text must fit inside the label's contents rectangle, while the
                // tooltip keeps the full name: the unit for sLabel4 and the group for groupLabel.
                QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <= name->contentsRect().width());
                QCOMPARE(name->toolTip(), name == form->sLabel4 ? unit : group);
            }
            form->hide();
        }
    }

    // In the sentence group dialog the group-size spin box and the fourth combo box do not exist
    // (null pointers), and the meaning field is sComboBox3, so the missing-meaning balloon is
    // anchored there.
    void theSentenceGroupDialogHasTwoListsAndNoGroupSize()
    {
        Host host;
        seed(host, BookKind::Sentence);
        auto frame = open<TUserSentenceFrame>(host);
        TImportForm *form = frame->groupImportForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("句子批量导入(组)"));
        QVERIFY(!form->sDecimalSpinEdit1);
        QVERIFY(!form->sComboBox4);
        form->prepare(frame->library().unit(), frame->library().group());
        QCOMPARE(form->groupLabel->text(), QStringLiteral("Viaggio第1组"));
        form->askOpenFile = [] { return fixture("sentences16.ods"); };
        QTest::mouseClick(form->sBitBtn1, Qt::LeftButton);
        QCOMPARE(form->sDBGrid1->columnWidth(1), 310);
        form->sComboBox2->setCurrentIndex(1);
        QTest::mouseClick(form->sBitBtn2, Qt::LeftButton);
        QCOMPARE(host.balloons.shown.last().anchor, form->sComboBox3);
        QCOMPARE(host.balloons.shown.last().text, QStringLiteral("请选择要导入句意的字段!"));
    }
};

// QTEST_MAIN supplies main() with the application object, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(UserLibFrames)
#include "test_userlibframes.moc"
