#pragma once

#include <QByteArray>
#include <QString>

// How the log is saved: UTF-8 with LF line ends, or Windows-1251 with CR LF
// for Word and Notepad on Windows.
enum class ProtocolEncoding { Utf8, Windows1251 };

// The log's text as the bytes of a file, or, when the encoding cannot hold
// a character of it (Windows-1251 lacks most beyond Cyrillic and Latin), no
// bytes and a message naming the first such character and its line.
struct EncodedProtocol {
    QByteArray bytes;
    QString error;
};
EncodedProtocol encodeProtocol(const QString &text, ProtocolEncoding encoding);

// Writes the bytes to the file through a temporary file that takes its
// place only once everything is written, so that a failed save leaves a
// file already there as it was. The reason of a failure, empty on success.
QString writeProtocolFile(const QString &fileName, const QByteArray &bytes);
