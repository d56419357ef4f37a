/*
 * Converts the agent's bytes to a QString as UTF-8, and decodes the whole text as Latin-1 if any
 * byte is not valid UTF-8.
 */
#include "agent/qt/Text.h"

#include <QStringDecoder>

namespace qtdesktop {

QString ToQString(std::string_view text) {
  QByteArrayView bytes(text.data(), static_cast<qsizetype>(text.size()));
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString decoded = decoder.decode(bytes);
  if (!decoder.hasError()) return decoded;
  return QString::fromLatin1(bytes);
}

}  // namespace qtdesktop
