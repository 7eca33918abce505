/*
 * Builds the windows' fonts from lists of family names, sized in pixels so that their height does
 * not follow the screen's dpi.
 */
#include "gui/common/window_fonts.h"

#include <QStringList>

namespace vaultix::gui {

namespace {

QFont named(const QStringList& families, QFont::StyleHint hint, int pixels)
{
    QFont font;
    // Families are tried in order; the style hint guides Qt's choice where none of them is
    // installed.
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixels);
    return font;
}

QFont calibri(int pixels)
{
    return named({QStringLiteral("Calibri"), QStringLiteral("Carlito")}, QFont::AnyStyle, pixels);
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

QFont fixedPitchFont()
{
    QFont font = named({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"), QStringLiteral("Cousine")},
                       QFont::TypeWriter, 13);
    font.setFixedPitch(true);
    return font;
}

}  // namespace vaultix::gui
