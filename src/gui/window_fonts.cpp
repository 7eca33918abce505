/*
 * Builds both fonts with one helper, whose family list makes Qt try Calibri first and then
 * Carlito.
 */
#include "window_fonts.h"

#include <QStringList>

namespace vaultix::gui {

namespace {

QFont calibri(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito")});
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

QFont windowFont()
{
    return calibri(13);
}

QFont summaryFont()
{
    return calibri(13);
}

}  // namespace vaultix::gui
