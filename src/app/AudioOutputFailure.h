#pragma once
// What start-up shows when sound output cannot be initialised, and whether it goes on.

#include <QString>

namespace app {

struct AudioOutputFailure {
    QString text; // line breaks as CR LF
    bool goesOn; // true: start-up continues after the box; false: the program ends
};

// Box title and icon are the same for every code: "Digital output", critical.
inline const QString kAudioOutputFailureTitle = QStringLiteral("Digital output");

AudioOutputFailure audioOutputFailure(int code);

} // namespace app
