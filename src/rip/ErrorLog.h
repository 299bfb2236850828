#pragma once
// Errors.log: one line per failed conversion, appended, ended by CR LF. It lies in the program
// folder; when that folder cannot be written, in ~/.local/state/Tamberlyn/ (or $XDG_STATE_HOME).
// Only a regular file is appended to: a symbolic link or named pipe named Errors.log is neither
// followed nor waited on, and the line goes to the next place.

#include <QDateTime>
#include <QString>

namespace rip {

// "14:03:22 12/31/2010 <library text> <code> occured when Velmora tried to play/convert: <origfile>"
QString errorLogLine(const QDateTime& when, int code, const QString& origFile);

// Appends the line for `code` and returns the file it went to; empty when no file could take it.
QString appendErrorLog(const QString& programFolder, int code, const QString& origFile);

// Appends "14:03:22 12/31/2010 <text>" (a line of this program's own, not an encoder failure) in
// the same place; returns the file it went to, empty when none could take it.
QString appendErrorLogText(const QString& programFolder, const QString& text);

// Appends "14:03:22 12/31/2010 Tags could not be written to <file>: <reason>", as above.
QString appendTagErrorLog(const QString& programFolder, const QString& file, const QString& reason);

// The fallback folder of the log.
QString errorLogStateFolder();

} // namespace rip
