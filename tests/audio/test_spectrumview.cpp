/*
 * Checks the spectrum display widget, with time driven only by a manual clock. A sine tone is
 * pushed into the spectrum's input feed, and the clock is advanced by refresh periods. The grabbed
 * widget image is then checked for bar, peak and background colours at pixels worked out from the
 * band layout. A second test checks that the view stays hidden until the spectrum is shown, fills
 * its parent panel and follows the panel when it is resized.
 */
#include "audio/spectrum.h"
#include "audio/spectrumview.h"
#include "recording_fakeinput.h"

#include "base/clock.h"

#include <QImage>
#include <QtTest>

class TestSpectrumView : public QObject
{
    Q_OBJECT

private slots:
    void drawsBarsInTheGivenColoursOverTheBackground();
    void followsShowAndThePanelsSize();
};

void TestSpectrumView::drawsBarsInTheGivenColoursOverTheBackground()
{
    ManualClock clock;
    Spectrum spectrum(clock);
    const QColor background(240, 236, 220), bars(30, 90, 160), peaks(200, 40, 40);
    spectrum.SetColors(background, bars, peaks);

    QWidget panel;
    panel.resize(240, 100);
    SpectrumView *view = SpectrumView::CreateDisplay(spectrum, &panel);
    spectrum.Show(true);
    panel.show();

    spectrum.inputFeed().push(PcmBuffer{44100, 2, sineSamples(1000, 44100, 2, 0.1, 0.9)});
    // Exactly one refresh period passes before the grab, so the pushed tone is in the picture.
    clock.advance(Spectrum::kRefreshMs);
    const QImage shot = view->grab().toImage();
    QCOMPARE(shot.size(), QSize(240, 100));

    const int bands = SpectrumAnalyzer::kBands;
    const int lit = SpectrumAnalyzer::bandOf(1000);
    // Bands split the 240 columns evenly, so this is the centre column of band lit. Were there 32
    // bands and lit were 5, it gives 11*240/64 = 41.
    const int litX = (2 * lit + 1) * 240 / (2 * bands);
    QCOMPARE(shot.pixelColor(litX, 99), bars);
    // The quiet low bands show background down to near the bottom.
    QCOMPARE(shot.pixelColor(120 / bands, 50), background);

    // The bar falls, its peak mark stays higher in the peak colour.
    clock.advance(5 * Spectrum::kRefreshMs);
    const QImage later = view->grab().toImage();
    const float level = spectrum.levels()[std::size_t(lit)];
    const float peak = spectrum.peaks()[std::size_t(lit)];
    QVERIFY(peak > level + 0.1f);
    // Turns the peak level into a row counted up from the bottom edge, rounding the level times
    // 100 and subtracting 1 because rows run 0 to 99. A peak of 0.5 gives 100-50-1 = 49.
    const int peakY = 100 - int(peak * 100 + 0.5f) - 1;
    QCOMPARE(later.pixelColor(litX, peakY), peaks);
    // The row kPeakHeight above the mark must already be background, so the mark is no taller than
    // kPeakHeight.
    QCOMPARE(later.pixelColor(litX, peakY - SpectrumView::kPeakHeight), background);
}

void TestSpectrumView::followsShowAndThePanelsSize()
{
    ManualClock clock;
    Spectrum spectrum(clock);
    QWidget panel;
    panel.resize(200, 60);
    SpectrumView *view = SpectrumView::CreateDisplay(spectrum, &panel);
    panel.show();
    // Showing the panel alone does not show the view; only Show(true) on the spectrum does.
    QVERIFY(!view->isVisible());
    spectrum.Show(true);
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), panel.rect());
    panel.resize(320, 80);
    QCOMPARE(view->geometry(), QRect(0, 0, 320, 80));
    spectrum.Show(false);
    QVERIFY(!view->isVisible());
}

QTEST_MAIN(TestSpectrumView)
#include "test_spectrumview.moc"
