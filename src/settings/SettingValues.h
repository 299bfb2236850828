#pragma once
// Reading the stored texts of the settings: whole numbers and Boolean texts. A text that is not
// one gives no value, so the control it was meant for keeps what it shows.

#include <QString>
#include <optional>

namespace settings {

// A list position or format index: the decimal text of a 16-bit signed integer.
std::optional<int> storedNumber(const QString& text);
// "True"/"False" in any letter case, or a number (0 is false, any other number true).
std::optional<bool> storedBoolean(const QString& text);
// The Boolean text that is written: "True" or "False".
QString booleanText(bool value);

} // namespace settings
