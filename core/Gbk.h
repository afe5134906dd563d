#pragma once
// GBK (code page 936) text: the byte form that sizes, widths, positions and
// file formats count in.

#include <QByteArray>
#include <QString>

namespace qz {

// The GBK bytes of a text; characters GBK lacks become '?'.
QByteArray toGbk(const QString &text);
// Text from GBK bytes; invalid sequences become U+FFFD.
QString fromGbk(const QByteArray &bytes);
// Length of a text in GBK bytes ("会员ab" is 6).
int gbkLength(const QString &text);
// The longest prefix of `text` that fits in `maxBytes` GBK bytes, never
// splitting a character.
QString gbkLeft(const QString &text, int maxBytes);

} // namespace qz
