#include "ProtocolFile.h"

#include "text/Windows1251.h"

#include <QSaveFile>

#include <optional>
#include <string>

EncodedProtocol encodeProtocol(const QString &text, ProtocolEncoding encoding)
{
    const QByteArray utf8 = text.toUtf8();
    if (encoding == ProtocolEncoding::Utf8)
        return {utf8, {}};
    const WindowsFile file = windowsFile(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (!file.bytes)
        return {{}, QString::fromStdString(file.error)};
    return {QByteArray(file.bytes->data(), static_cast<qsizetype>(file.bytes->size())), {}};
}

QString writeProtocolFile(const QString &fileName, const QByteArray &bytes)
{
    // Unbuffered, and every short write followed by another: Qt 6.4 takes
    // a short write as the end of a buffered one, and commits a file cut
    // short by a full disk as a success. The write after a short one fails
    // and says why. Until the commit, the temporary file is discarded.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 now = file.write(bytes.constData() + written, bytes.size() - written);
        if (now <= 0)
            return file.errorString();
        written += now;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
