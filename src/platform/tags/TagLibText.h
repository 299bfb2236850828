#pragma once
// Texts and bytes of ours as TagLib's. Pure; any thread.

#include <QByteArray>
#include <QString>
#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

namespace platform {

inline TagLib::String tagLibText(const QString& value)
{
    return TagLib::String(value.toStdString(), TagLib::String::UTF8);
}

inline TagLib::ByteVector tagLibBytes(const QByteArray& bytes)
{
    return TagLib::ByteVector(bytes.constData(), static_cast<unsigned int>(bytes.size()));
}

} // namespace platform
