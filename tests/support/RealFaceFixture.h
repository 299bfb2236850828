#pragma once
// The main window over the audio library double, with the face and the skin the build lays beside
// the program (in place of the fixture's plain face), shown on the screen.

#include "platform/movie/MovieControl.h"
#include "support/MainWindowFixture.h"
#include "support/QuickItems.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQuickItem>
#include <QTest>

namespace testing_support {

class RealFaceFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The face and skin the build lays beside the program, in place of the fixture's spy face.
        const QDir built(QStringLiteral(TAMBERLYN_PROGRAM_DIR));
        for (const QString& folder : {QStringLiteral("face"), QStringLiteral("skin")})
            QDir(programFolder.path()).mkpath(folder);
        QDirIterator files(built.path(), {"Main.swf", "Skin.skf", "*.qml", "qmldir", "*.xpm"}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString relative = built.relativeFilePath(files.next());
            if (relative.startsWith(QLatin1String("face/")) || relative.startsWith(QLatin1String("skin/"))
                || !relative.contains(QLatin1Char('/'))) {
                const QString target = programFolder.filePath(relative);
                QFile::remove(target);
                ASSERT_TRUE(QFile::copy(files.filePath(), target)) << relative.toStdString();
            }
        }
        audio.drives = {discDrive(3)};
        ASSERT_TRUE(startWindow());
        ASSERT_NE(window->Flash->rootObject(), nullptr) << "the face did not load";
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
};

} // namespace testing_support
