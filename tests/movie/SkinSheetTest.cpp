// The skin (build/bin/Skin.skf) on panels built like the program's: the sheet parses, its
// attribute selectors reach the panels of each kind and the track list, and text stays readable
// on the backgrounds it gives.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Adjacent string literals are joined before QStringLiteral sees them, so the macro has to expand
// to a quoted literal.
const QString kSkinPath = QStringLiteral(TAMBERLYN_PROGRAM_DIR "/Skin.skf");

// Qt takes a plain function as its message handler, which cannot capture the fixture, so the
// handler finds the fixture's list through this pointer. While it is null, messages are dropped.
QStringList* capturedWarnings = nullptr;

void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // The types are compared by name because QtInfoMsg has the highest number of the enum, so a
    // test such as "above debug" would let it in.
    if (capturedWarnings && type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings->append(message);
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white.
double luminance(const QColor& colour)
{
    // Turns an sRGB channel from 0 to 1 into linear light before the weights are applied: 0.5
    // becomes (0.555 / 1.055) ^ 2.4, about 0.21.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    // The lighter colour goes on top, so the order of the arguments does not matter. The ratio
    // runs from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A label in the global namespace, as the program's skinned label is.
class SCLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
};

// Builds the panels, puts the sheet on them and grabs one image before each test body; the tests
// then read that image, the widgets' palettes and the collected warnings.
class SkinSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(kSkinPath);
        // A failed ASSERT here leaves SetUp and skips the test body, but TearDown still runs.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kSkinPath.toStdString();
        sheet_ = QString::fromUtf8(file.readAll());
        ASSERT_FALSE(sheet_.trimmed().isEmpty());

        window_ = std::make_unique<QWidget>();
        window_->resize(1040, 360);

        settings_ = new QGroupBox(QStringLiteral("Grapping Format"), window_.get());
        settings_->setGeometry(0, 0, 510, 353);
        // Has to be set before the sheet is applied: Qt does not match attribute selectors again
        // when a dynamic property changes later.
        settings_->setProperty("skinKind", 1);
        settingsLabel_ = new QLabel(QStringLiteral("Extract Path"), settings_);
        settingsLabel_->setGeometry(16, 236, 120, 16);
        inner_ = new QGroupBox(QStringLiteral("MP3"), settings_);
        inner_->setGeometry(180, 22, 160, 130);
        (new QRadioButton(QStringLiteral("Constant bitrate (CBR)"), inner_))->setGeometry(10, 20, 145, 20);
        auto* bitrate = new QComboBox(inner_);
        bitrate->addItems({QStringLiteral("320 Kbps"), QStringLiteral("128 Kbps")});
        bitrate->setGeometry(26, 42, 110, 21);
        auto* tags = new QCheckBox(QStringLiteral("WMA File Tags"), settings_);
        tags->setTristate(true);
        tags->setCheckState(Qt::PartiallyChecked);
        tags->setGeometry(16, 160, 150, 20);
        path_ = new QLineEdit(QStringLiteral("/home/user/Ripped Audio"), settings_);
        path_->setReadOnly(true);
        path_->setGeometry(16, 256, 300, 21);
        (new QPushButton(QStringLiteral("Browse..."), settings_))->setGeometry(324, 255, 80, 24);
        auto* progress = new QProgressBar(settings_);
        progress->setValue(40);
        progress->setGeometry(16, 300, 300, 24);

        tracks_ = new QFrame(window_.get());
        tracks_->setGeometry(520, 0, 507, 300);
        tracks_->setProperty("skinKind", 2);
        trackLabel_ = new SCLabel(QStringLiteral("Artist"), tracks_);
        trackLabel_->setGeometry(15, 14, 54, 13);
        (new QSlider(Qt::Horizontal, tracks_))->setGeometry(224, 27, 173, 34);
        (new QSlider(Qt::Vertical, tracks_))->setGeometry(407, 16, 43, 96);
        list_ = new QTreeWidget(tracks_);
        list_->setGeometry(12, 121, 482, 164);
        // Zero is still a value, so the property exists and a selector can match it; an invalid
        // QVariant would remove it.
        list_->setProperty("skinList", 0);
        list_->setHeaderLabels({QStringLiteral("Track#"), QStringLiteral("Type"), QStringLiteral("Duration")});
        for (int track = 1; track <= 3; ++track) {
            auto* row = new QTreeWidgetItem(
                list_,
                {QStringLiteral("Track 0%1").arg(track), QStringLiteral("Audio"), QStringLiteral("03:0%1").arg(track)});
            row->setCheckState(0, track == 2 ? Qt::Unchecked : Qt::Checked);
        }

        // The list is connected and the handler installed before the first setStyleSheet, because
        // Qt reports a sheet it cannot parse as a warning.
        capturedWarnings = &warnings_;
        previousHandler_ = qInstallMessageHandler(captureWarnings);
        // As the skin engine does: the sheet goes on each registered window.
        settings_->setStyleSheet(sheet_);
        tracks_->setStyleSheet(sheet_);
        // The list would also inherit the sheet from tracks_, its parent; here it carries a copy
        // of its own as well.
        list_->setStyleSheet(sheet_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // Taken after the sheets are on and the window is exposed; a later change to a widget
        // would not show in image_.
        image_ = window_->grab().toImage();
    }

    void TearDown() override
    {
        // If SetUp stopped before installing the handler, previousHandler_ is still null, which
        // gives back Qt's default handler.
        qInstallMessageHandler(previousHandler_);
        capturedWarnings = nullptr;
    }

    // The colour drawn at a point of a widget, as "#rrggbb".
    QString pixelAt(QWidget* widget, QPoint local) const
    {
        // The widget must lie inside window_ for mapTo. Point (300, 100) of tracks_, which sits at
        // (520, 0), is read at (820, 100).
        return image_.pixelColor(widget->mapTo(window_.get(), local)).name();
    }

    QString sheet_;
    // Owns the whole tree: the raw pointers below are its descendants and die with it.
    std::unique_ptr<QWidget> window_;
    QGroupBox* settings_ = nullptr;
    QGroupBox* inner_ = nullptr;
    QLabel* settingsLabel_ = nullptr;
    QLineEdit* path_ = nullptr;
    QFrame* tracks_ = nullptr;
    SCLabel* trackLabel_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QStringList warnings_;
    QtMessageHandler previousHandler_ = nullptr;
    QImage image_;
};

TEST_F(SkinSheet, ParsesWithoutComplaint)
{
    EXPECT_TRUE(warnings_.isEmpty()) << warnings_.join('\n').toStdString();
}

TEST_F(SkinSheet, ReachesEachKindOfPanelAndTheTrackList)
{
    // Bare background: right of the inner group, which ends at x = 340, and below the progress
    // bar, which ends at y = 324.
    const QString panel = pixelAt(settings_, QPoint(470, 330));
    EXPECT_EQ(pixelAt(tracks_, QPoint(300, 100)), panel) << "the track panel differs from the settings panels";
    // The limit lets neutral greys through up to about #3f3f3f (0.0497); #404040 gives 0.0513 and
    // fails.
    EXPECT_LT(luminance(QColor(panel)), 0.05) << "the panels are not skinned dark";
    EXPECT_NE(pixelAt(inner_, QPoint(150, 120)), panel) << "inner groups are not set apart";
    // Close to the bottom right corner of the viewport, below the three rows, so that no text or
    // row is sampled.
    const QString listBackground =
        pixelAt(list_->viewport(), QPoint(list_->viewport()->width() - 30, list_->viewport()->height() - 10));
    EXPECT_NE(listBackground, panel) << "the track list is not recessed";
    EXPECT_LT(luminance(QColor(listBackground)), 0.05);
}

TEST_F(SkinSheet, KeepsTextReadable)
{
    const QColor panel(pixelAt(settings_, QPoint(470, 330)));
    struct Sample {
        const char* what;
        QColor text;
        QColor background;
    };
    // Text colours come from the palettes, where Qt puts the sheet's colour when it polishes a
    // widget; pixels of smoothed letters would be blends with the background.
    const Sample samples[] = {
        {"label on a settings panel", settingsLabel_->palette().color(QPalette::WindowText), panel},
        {"skinned label on the track panel", trackLabel_->palette().color(QPalette::WindowText), panel},
        {"read-only text box", path_->palette().color(QPalette::Text), QColor(pixelAt(path_, QPoint(290, 10)))},
        {"track list", list_->palette().color(QPalette::Text),
         QColor(pixelAt(list_->viewport(), QPoint(list_->viewport()->width() - 30, list_->viewport()->height() - 10)))},
    };
    // 7 is the WCAG AAA ratio for normal text. On a background of luminance 0.05 the text needs at
    // least 7 * 0.10 - 0.05 = 0.65.
    for (const Sample& sample : samples)
        EXPECT_GE(contrast(sample.text, sample.background), 7.0)
            << sample.what << ": " << sample.text.name().toStdString() << " on "
            << sample.background.name().toStdString();
}

} // namespace

#include "SkinSheetTest.moc"
