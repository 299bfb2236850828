// The "Choose a release" window: what each row says, and choosing by keyboard alone.
#include "cd/ReleaseChooser.h"

#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

std::vector<lookup::Release> twoReleases()
{
    lookup::Release first;
    first.title = QStringLiteral("Night Songs");
    first.artist = QStringLiteral("The Lamps");
    first.date = QStringLiteral("1999-05-01");
    first.country = QStringLiteral("GB");
    first.label = QStringLiteral("Lamp Records");
    first.catalogNumber = QStringLiteral("LAMP 1");
    first.trackCount = 12;
    lookup::Release second = first;
    second.title = QStringLiteral("Night Songs (Deluxe)");
    second.country = QStringLiteral("US");
    second.catalogNumber = QStringLiteral("LAMP 1X");
    second.trackCount = 14;
    second.source = lookup::ReleaseSource::Gnudb;
    return {first, second};
}

QStringList rowText(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts.append(item->text(column));
    return texts;
}

TEST(ReleaseChooser, ListsEachReleaseAndTakesTheOneChosenByKeyboard)
{
    struct Case {
        const char* name;
        std::vector<int> keys;
        int chosen;
    };
    const std::vector<Case> cases{
        {"EnterTakesTheFirst", {Qt::Key_Return}, 0},
        {"DownThenEnter", {Qt::Key_Down, Qt::Key_Return}, 1},
        {"DownUpThenEnter", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}, 0},
        {"EscapeKeepsTheDiscsTexts", {Qt::Key_Down, Qt::Key_Escape}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cd::ReleaseChooser chooser(twoReleases(), nullptr);
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Choose a release"));
        QSignalSpy finished(&chooser, &QDialog::finished);
        chooser.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        QApplication::setActiveWindow(&chooser);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chooser.list()->hasFocus(); }));
        ASSERT_EQ(chooser.list()->topLevelItemCount(), 2);
        EXPECT_EQ(rowText(chooser.list()->topLevelItem(0)),
                  (QStringList{"Night Songs", "The Lamps", "1999-05-01", "GB", "Lamp Records", "LAMP 1", "12"}));
        EXPECT_EQ(rowText(chooser.list()->topLevelItem(1)).first(), QStringLiteral("Night Songs (Deluxe) (gnudb)"));
        for (int key : c.keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }));
        EXPECT_EQ(chooser.chosenIndex(), c.chosen);
        EXPECT_FALSE(chooser.isVisible());
    }
}

} // namespace
