#include "form_style.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace zentrip {

QRect TwipRect(int left, int top, int width, int height) {
    return QRect(left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
                 height / kTwipsPerPixel);
}

QFont FormFont(bool bold) {
    static const QString family = [] {
        // The forms were laid out for "MS Sans Serif"; the next ones share its
        // widths closely enough that no caption is cut off.
        for (const char* wanted :
             {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans"}) {
            const QString family = QString::fromLatin1(wanted);
            if (QFontDatabase::hasFamily(family)) return family;
        }
        QFont sans(QStringLiteral("sans-serif"));
        sans.setStyleHint(QFont::SansSerif);
        return QFontInfo(sans).family();
    }();
    QFont font(family);
    font.setPointSizeF(8.25);
    font.setBold(bold);
    return font;
}

}  // namespace zentrip
