#pragma once
// Points the registry at a fresh temporary folder (through XDG_CONFIG_HOME) while it lives.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TemporaryRegistry {
public:
    TemporaryRegistry();
    ~TemporaryRegistry();
    TemporaryRegistry(const TemporaryRegistry&) = delete;
    TemporaryRegistry& operator=(const TemporaryRegistry&) = delete;

    QString configHome() const { return dir_.path(); }
    QString folder() const; // where the hives lie
    QString hiveFile() const; // the HKEY_LOCAL_MACHINE hive
    // Writes the HKEY_LOCAL_MACHINE hive: the REGEDIT4 line followed by `body`.
    void writeHive(const QByteArray& body) const;
    QByteArray hiveText() const;
    // Files in the folder other than the hive itself.
    QStringList otherFiles() const;

private:
    QTemporaryDir dir_;
    bool hadConfigHome_ = false;
    QByteArray savedConfigHome_;
};
