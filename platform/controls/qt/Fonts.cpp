#include "platform/controls/Fonts.h"

#include <QFontDatabase>

QFont PickFont(std::initializer_list<const char*> faces, QFont::StyleHint kind, int pixelHeight, bool bold)
{
    QFont font = kind == QFont::Monospace || kind == QFont::TypeWriter
        ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
        : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    for (const char* face : faces) {
        const QString family = QString::fromLatin1(face);
        if (QFontDatabase::hasFamily(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setStyleHint(kind);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
