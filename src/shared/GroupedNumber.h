#pragma once
// A whole number with the locale's digit grouping, also where the locale would leave it out
// ("7,056" in English, "7.056" in German, "7,056" in the C locale).

#include <QLocale>
#include <QString>

namespace shared {

inline QString groupedNumber(long long value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(value);
}

} // namespace shared
