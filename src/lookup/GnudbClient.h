#pragma once
// Asks gnudb over HTTP, through the network service: a query for the disc's matches, then a read of
// one match's entry. Each call returns at once; the answer comes later on the service's thread.
//
// The address is "https://gnudb.gnudb.org", or the value of the environment variable
// TAMBERLYN_GNUDB_URL when it is set (tests point it at a local server):
//   <address>/~cddb/cddb.cgi?cmd=cddb+query+<discid>+<tracks>+<start1>+...+<seconds>&hello=...&proto=6
//   <address>/~cddb/cddb.cgi?cmd=cddb+read+<category>+<discid>&hello=...&proto=6
// The hello is "<user>+localhost+Tamberlyn+<version>": the user name is a setting (never a person's
// address), the host name is left out.

#include "lookup/DiscToc.h"
#include "lookup/GnudbAnswer.h"
#include "lookup/Release.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace platform::net {
class NetworkService;
}

namespace lookup {

inline constexpr const char* kGnudbAddressVariable = "TAMBERLYN_GNUDB_URL";
inline constexpr const char* kGnudbAddress = "https://gnudb.gnudb.org";
inline constexpr const char* kDefaultGnudbUser = "tamberlyn";

struct GnudbQueryLookup {
    enum class Outcome {
        Found, // `matches` holds at least one
        Unknown, // no match (202, or a 404 of the address)
        Failed, // no answer, or one that cannot be read: `reason`
    };
    Outcome outcome = Outcome::Failed;
    std::vector<GnudbMatch> matches;
    QString reason;
};

struct GnudbReadLookup {
    std::optional<Release> release;
    QString reason; // when there is none
};

class GnudbClient {
public:
    // `network` is not owned and must outlive the client's requests.
    explicit GnudbClient(platform::net::NetworkService& network);

    // The hello's user name; empty gives kDefaultGnudbUser.
    void setUser(const QString& user) { user_ = user; }
    QString address() const;
    // Empty (invalid) when `toc` has no freedb ID.
    QUrl queryUrl(const DiscToc& toc) const;
    QUrl readUrl(const GnudbMatch& match) const;

    // `done` runs once, later, unless `context` is destroyed first.
    void query(const DiscToc& toc, QObject* context, std::function<void(const GnudbQueryLookup&)> done);
    void read(const GnudbMatch& match, QObject* context, std::function<void(const GnudbReadLookup&)> done);

private:
    QString hello() const;

    platform::net::NetworkService& network_;
    QString user_;
};

} // namespace lookup
