/*
 * Converts paths and names between the core's standard strings and Qt's, with one pair of
 * functions for paths and one for names; the platform decides which set is compiled.
 */
#include "gui/common/path_conversion.h"

#include "core/platform/path_text.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace vaultix::gui {

#ifdef _WIN32

QString qtPath(const std::filesystem::path& path)
{
    return QDir::toNativeSeparators(QString::fromStdWString(path.wstring()));
}

std::filesystem::path stdPath(const QString& path)
{
    return std::filesystem::path(path.toStdWString());
}

QString qtName(const std::string& name)
{
    return QString::fromUtf8(name);
}

std::string storedName(const QString& name)
{
    return name.toUtf8().toStdString();
}

#else

QString qtPath(const std::filesystem::path& path)
{
    // decodeName here is the counterpart of encodeName in stdPath; changing one side alone could
    // make a shown path lead to another file.
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path.native())));
}

std::filesystem::path stdPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString qtName(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string storedName(const QString& name)
{
    return QFile::encodeName(name).toStdString();
}

#endif

}  // namespace vaultix::gui
