#pragma once
// A main window over the double with a disc of short tracks and a private output folder, and a
// ripping window whose rip job the test runs itself.

#include "rip/frmRipp.h"
#include "support/MainWindowFixture.h"

#include <QFile>

namespace testing_support {

class RipFixture : public MainWindowFixture {
protected:
    static constexpr int kTrackBytes = 50000; // two full chunks and a short one

    void startWithDisc(int tracks)
    {
        fakes::FakeDrive drive;
        drive.trackLengths.assign(std::size_t(tracks), kTrackBytes);
        audio.drives = {drive};
        ASSERT_TRUE(startWindow());
        window->tmrPlaybackPosition->stop();
        setFolder(output.path());
        boxes.shown.clear();
        clearCalls();
    }
    void setFolder(const QString& folder) { window->generalOptions.txtExtractPath->setText(folder); }
    void selectFormat(int format) { window->formatPanel.optExtractMode[std::size_t(format)]->setChecked(true); }
    void check(std::initializer_list<int> rows)
    {
        for (int row : rows)
            window->trackPanel.lsTracks->topLevelItem(row)->setCheckState(0, Qt::Checked);
    }
    // Makes the ripping window (its load steps run) without starting its timer.
    frmRipp& ripWindow()
    {
        if (!ripping) {
            ripping = std::make_unique<frmRipp>(window->ripWindowParts());
            ripping->tmrRipp->stop();
        }
        return *ripping;
    }
    void runJob() { ripWindow().RunRipJob(); }
    QString outputFile(const char* name) const { return output.filePath(QString::fromLatin1(name)); }
    qint64 sizeOf(const char* name) const { return QFileInfo(outputFile(name)).size(); }
    // The last box: the completion message.
    QString completion() const { return boxes.shown.empty() ? QString() : boxes.shown.back().text; }
    QString ripped(int count) const
    {
        return QString::number(count) + QStringLiteral(" Tracks have been Ripped to ") + output.path();
    }

    QTemporaryDir output;
    std::unique_ptr<frmRipp> ripping;
};

} // namespace testing_support
