// Test main: every test program runs inside one QApplication, offscreen unless the environment
// names another platform, with a private runtime folder. Test programs without windows
// (TAMBERLYN_TEST_WITHOUT_WINDOWS) run inside a QCoreApplication and link no widgets.
#include "support/DeadServices.h"

#ifdef TAMBERLYN_TEST_WITHOUT_WINDOWS
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#else
#include <QApplication>
using TestApplication = QApplication;
#endif
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing a test does reaches the user's own folders: home, runtime, configuration and caches are
    // private to this run, and the face is compiled without a disk cache.
    QTemporaryDir runtimeFolder;
    QTemporaryDir configFolder;
    QTemporaryDir cacheFolder;
    QTemporaryDir homeFolder;
    qputenv("HOME", homeFolder.path().toLocal8Bit());
    QFile::setPermissions(runtimeFolder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", configFolder.path().toLocal8Bit());
    qputenv("XDG_CACHE_HOME", cacheFolder.path().toLocal8Bit());
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    // No test asks the internet: unless a test serves the AccurateRip database, MusicBrainz, gnudb or
    // the Cover Art Archive itself, the program asks addresses of this machine where nothing listens.
    testing_support::pointServicesAtDeadAddresses();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
