#pragma once
// The values the killed writer stores: "<round>:" followed by a long run of one letter, so that a
// torn or mixed write cannot pass for a whole one.

#include <QString>

inline const QString kKillTestSection = QStringLiteral("Software\\Orvandel Tamberlyn\\Kill Test");
inline const QString kKillTestValueName = QStringLiteral("Counter");

inline QString killTestValue(long round)
{
    return QString::number(round) + QLatin1Char(':') + QString(40000, QLatin1Char(char('a' + round % 26)));
}
