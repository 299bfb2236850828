#pragma once
// Points the program's services at ports of this machine where nothing listens (a connection is
// refused at once), so that no test asks the internet. Each service gets a port of its own: the
// network service spaces the requests to one server (scheme, host and port; MusicBrainz's one a
// second), and a shared port would hold the AccurateRip database's requests behind MusicBrainz's.

#include <QByteArray>
#include <QtGlobal>

namespace testing_support {

inline void pointServicesAtDeadAddresses()
{
    qputenv("TAMBERLYN_ACCURATERIP_URL", "http://127.0.0.1:9");
    qputenv("TAMBERLYN_MUSICBRAINZ_URL", "http://127.0.0.1:7");
    qputenv("TAMBERLYN_GNUDB_URL", "http://127.0.0.1:13");
    qputenv("TAMBERLYN_COVERART_URL", "http://127.0.0.1:19");
}

} // namespace testing_support
