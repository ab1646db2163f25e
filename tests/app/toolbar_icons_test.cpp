// Toolbar icons: every slot with a command has a picture of its own, at both
// sizes and in its normal, hot and disabled images; the reserved slot has none.
#include "app/toolbar_icons.h"

#include <QImage>
#include <QTest>

#include "config/toolbar_slots.h"

using namespace kestrel;

namespace {

QImage iconImage(int slot, int size, QIcon::Mode mode = QIcon::Normal) {
    return toolbarIcon(slot)
        .pixmap(QSize(size, size), mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Pixels that are drawn on, not left transparent.
int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

class ToolbarIconsTest : public QObject {
    Q_OBJECT

  private slots:
    void everyCommandSlotHasAPictureAtBothSizes_data();
    void everyCommandSlotHasAPictureAtBothSizes();
    void hotAndDisabledImagesAreTheSamePictureRecoloured_data();
    void hotAndDisabledImagesAreTheSamePictureRecoloured();
    void reservedAndOutOfRangeSlotsHaveNone();
    void noTwoSlotsLookAlike();
};

void ToolbarIconsTest::everyCommandSlotHasAPictureAtBothSizes_data() {
    QTest::addColumn<int>("slot");
    for (int slot = 0; slot < kToolbarSlotCount; ++slot) {
        if (slot != kReservedToolbarSlot) {
            QTest::addRow("slot %d", slot) << slot;
        }
    }
}

void ToolbarIconsTest::everyCommandSlotHasAPictureAtBothSizes() {
    QFETCH(int, slot);
    const QIcon icon = toolbarIcon(slot);
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    for (int size : {16, 32}) {
        const QImage image = iconImage(slot, size);
        QCOMPARE(image.size(), QSize(size, size));
        // A picture, not a speck: at least a tenth of the square is drawn on.
        QVERIFY2(inkedPixels(image) * 10 >= size * size,
                 qPrintable(QStringLiteral("%1 pixels").arg(inkedPixels(image))));
    }
}

void ToolbarIconsTest::hotAndDisabledImagesAreTheSamePictureRecoloured_data() {
    everyCommandSlotHasAPictureAtBothSizes_data();
}

// The hot image is the picture lit up, the disabled one the picture in grey:
// the same shape, no pixel darker when hot, no colour when disabled.
void ToolbarIconsTest::hotAndDisabledImagesAreTheSamePictureRecoloured() {
    QFETCH(int, slot);
    for (QIcon::Mode mode : {QIcon::Active, QIcon::Disabled}) {
        QVERIFY(toolbarIcon(slot).availableSizes(mode).contains(QSize(16, 16)));
        QVERIFY(toolbarIcon(slot).availableSizes(mode).contains(QSize(32, 32)));
    }
    for (int size : {16, 32}) {
        const QImage normal = iconImage(slot, size);
        const QImage hot = iconImage(slot, size, QIcon::Active);
        const QImage disabled = iconImage(slot, size, QIcon::Disabled);
        QVERIFY(hot != normal);
        QVERIFY(disabled != normal);
        QVERIFY(disabled != hot);
        int lighter = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb n = normal.pixel(x, y), h = hot.pixel(x, y), d = disabled.pixel(x, y);
                QCOMPARE(qAlpha(h), qAlpha(n));
                QCOMPARE(qAlpha(d), qAlpha(n));
                if (qAlpha(n) <= 128) {
                    continue;
                }
                QVERIFY(qRed(h) >= qRed(n) && qGreen(h) >= qGreen(n) && qBlue(h) >= qBlue(n));
                lighter += h != n ? 1 : 0;
                QVERIFY(qRed(d) == qGreen(d) && qGreen(d) == qBlue(d));
            }
        }
        QVERIFY(lighter > 0);
    }
}

void ToolbarIconsTest::reservedAndOutOfRangeSlotsHaveNone() {
    QVERIFY(toolbarIcon(kReservedToolbarSlot).isNull());
    QVERIFY(toolbarIcon(-1).isNull());
    QVERIFY(toolbarIcon(kToolbarSlotCount).isNull());
}

void ToolbarIconsTest::noTwoSlotsLookAlike() {
    for (int a = 0; a < kToolbarSlotCount; ++a) {
        for (int b = a + 1; b < kToolbarSlotCount; ++b) {
            if (a == kReservedToolbarSlot || b == kReservedToolbarSlot) {
                continue;
            }
            QVERIFY2(iconImage(a, 16) != iconImage(b, 16),
                     qPrintable(QStringLiteral("slots %1 and %2").arg(a).arg(b)));
        }
    }
}

QTEST_MAIN(ToolbarIconsTest)
#include "toolbar_icons_test.moc"
