/*
 * Tests the conversion between Windows integer colours and QColor, and that an alert popup shows
 * normalised text on top and hides itself on a timer.
 */
#include "AlertPopup.h"
#include "WindowsColour.h"

#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>

#include <gtest/gtest.h>

// Red sits in the low byte: 0x7CFC00 gives red 0x00, green 0xFC, blue 0x7C.
TEST(WindowsColour, ValuesAreBlueGreenRedFromHighToLow)
{
    EXPECT_EQ(WindowsColour(0x7CFC00), QColor(0x00, 0xFC, 0x7C));
    EXPECT_EQ(WindowsColour(255), QColor(Qt::red));
    EXPECT_EQ(WindowsColour(65280), QColor(Qt::green));
    EXPECT_EQ(WindowsColourValue(QColor(175, 185, 215)), 175 + 256 * 185 + 65536 * 215);
}

TEST(AlertPopup, ShowsTheTextAndGoesAwayByItselfEvenWithoutSound)
{
    AlertPopup popup;
    popup.SetSoundFile(QStringLiteral(VANTREL_SOURCE_DIR "/data/ding.wav"));
    popup.SetDisplayTime(50);
    popup.SetBackColour(175 + 256 * 185 + 65536 * 215);
    // The carriage return in the input shows up as a newline in Text().
    popup.Show(QStringLiteral("There is a temperature alarm.\rSecond line"));
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.Text(), QStringLiteral("There is a temperature alarm.\nSecond line"));
    EXPECT_TRUE(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup.palette().color(QPalette::Window), QColor(175, 185, 215));
    // With the short display time the popup must hide well inside two seconds without any call to
    // close it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup.isVisible(); }, 2000));
    // The sound loads on a thread of its own; a process that ends before it has loaded can
    // hang in the sample cache's destructor.
    const auto *sound = popup.findChild<QSoundEffect *>();
    // Stops the test if there is no sound child, since the next line dereferences it.
    ASSERT_TRUE(sound);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sound->status() == QSoundEffect::Ready; }, 5000))
        << sound->status();
}
