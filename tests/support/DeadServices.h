#pragma once
// Points the program's services at addresses of this machine where nothing listens (a connection
// is refused at once), so that no test asks the internet. Each service gets an address of its own:
// the network service spaces the requests to one server (MusicBrainz's one a second), and a shared
// address would hold the AccurateRip database's requests behind MusicBrainz's.

#include <QByteArray>
#include <QtGlobal>

namespace testing_support {

inline void pointServicesAtDeadAddresses()
{
    qputenv("TAMBERLYN_ACCURATERIP_URL", "http://127.0.0.1:9");
    qputenv("TAMBERLYN_MUSICBRAINZ_URL", "http://127.0.0.2:9");
    qputenv("TAMBERLYN_GNUDB_URL", "http://127.0.0.3:9");
    qputenv("TAMBERLYN_COVERART_URL", "http://127.0.0.4:9");
}

} // namespace testing_support
